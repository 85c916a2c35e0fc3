// Printers as files: printers/<encoded name>/printer.def in the machine
// directory, beside the printer's data hive (data.hive) and its lock file.
// The folder name is the printer name through EncodeNameComponent, so no
// printer name can reach outside printers/.
//
// printer.def (the format of PrinterTextFile.h):
//
//   [Printer]
//   Format = 1
//   Name = Qelvo Office Colour           the printer name (required)
//   Port = IP_10.0.0.20                  the port name (required)
//   Driver = Qelvo Universal PS          the driver name (required)
//   Attributes = LOCAL | DEFAULT         PRINTER_ATTRIBUTE_ names or a number
//   ShareName, Comment, Location, Datatype (default RAW), PrintProcessor,
//   Priority (1 to 99)                   optional
//   SeparatorFile = C:\sep\page.sep      optional: the separator page the
//                                        spooler puts before each job
//
//   [PrinterData PrinterDriverData]      one section per key of printer data
//   qUPDCurrentModel = REG_SZ "Qelvo Colour Office 4500"
//   @ = REG_SZ "..."                     the key's unnamed value (or "" = ...)
//
//   [Failures]                           optional: fail on purpose (tests)
//   OpenPrinter = access-denied
//   Administer = access-denied           a plain user: no administrative rights
//   SetPrinterData = access-denied
//   StartDocPrinter = access-denied
//   SetJob = access-denied
//   WritePrinter = write-fault | write-fault-after <bytes> | short-write <bytes>
//                | slow-logged <milliseconds>  (see SpoolerFailures.h)
//
// The printer data sections give the printer data's first contents: the
// first change of printer data writes the printer's data hive, which from
// then on holds the printer data (later edits of these sections are not
// merged into it).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/RegistryTree.h"
#include "platform/SpoolerFailures.h"
#include "platform/WinTypes.h"

namespace platform {

struct PrinterDefinition {
  std::u16string name;
  std::u16string port;
  std::u16string driver;
  DWORD attributes = 0x40;  // PRINTER_ATTRIBUTE_LOCAL
  std::u16string shareName;
  std::u16string comment;
  std::u16string location;
  std::u16string datatype = u"RAW";
  std::u16string printProcessor;
  DWORD priority = 1;
  std::u16string separatorFile;
  registry::RegistryKeyNode printerData;  // the first contents of the printer data
  SpoolerFailureSettings failures;
};

// printers/<EncodeNameComponent(name)>
std::filesystem::path PrinterFolder(std::u16string_view printerName);

// Reads and checks a definition file. ERROR_FILE_NOT_FOUND when missing,
// ERROR_INVALID_DATA (with a message) when it does not follow the format.
DWORD ReadPrinterDefinition(const std::filesystem::path& file, PrinterDefinition& definition,
                            std::string* message = nullptr);

// Writes printers/<name>/printer.def (creating the folder); for set-up
// tools and tests.
DWORD WritePrinterDefinition(const PrinterDefinition& definition);

// Finds a printer by name (without case). Answers the folder that holds it;
// ERROR_INVALID_PRINTER_NAME when no printer has that name, ERROR_INVALID_DATA
// when the printer's definition does not follow the format.
DWORD FindPrinterDefinition(std::u16string_view printerName, PrinterDefinition& definition,
                            std::filesystem::path& folder);

// The definitions of all printers that can be read, in name order (without
// case).
std::vector<PrinterDefinition> ListPrinterDefinitions();

}  // namespace platform
