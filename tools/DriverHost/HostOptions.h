// The driver host's command line.
//
//   DriverHost --printer NAME [--install DIR] [--document FILE]
//   DriverHost --help
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace driverhost {

struct HostOptions {
  bool fHelp = false;
  std::u16string printerName;
  std::filesystem::path installFrom;  // empty: install nothing
  std::filesystem::path document;     // empty: no document given
};

// Throws HostError for an unknown option, a missing value or no printer.
HostOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string UsageText();

}  // namespace driverhost
