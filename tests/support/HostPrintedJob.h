// Jobs printed by the driver host run as a program on a printer of a test
// machine directory (a copy of the sample machine), and the PostScript body
// of the job file it leaves in the spool.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempMachineDirectory.h"

namespace testsupport {

struct HostPrintedJob {
  int exitCode = -1;
  std::string report;  // what the host printed, output and errors
  std::string job;     // the job file's bytes; empty when the host failed
};

// Prints the DSC document with the job settings (the text of a settings
// file, written into the machine directory) on the printer; the host's
// process gets the extra "NAME=value" variables.
HostPrintedJob PrintWithDriverHost(const TempMachineDirectory& machine, const std::string& printer,
                                   const std::filesystem::path& document, const std::string& settings,
                                   const std::vector<std::string>& extraEnvironment = {});

// The length of the XML job ticket that starts the job file, from its XML
// declaration to the line end after "</job-ticket>"; 0 when the file does
// not start with one.
size_t JobTicketLength(const std::string& job);

// The job file's PostScript body: from its first "%!PS" line to the UEL
// after it, or to the end; empty when there is no "%!PS" line.
std::string PostScriptBody(const std::string& job);

}  // namespace testsupport
