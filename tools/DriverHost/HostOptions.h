// The driver host's command line.
//
//   DriverHost --printer NAME [--install DIR] [--document FILE [--job FILE]
//              [--buffer-size N | --random-cuts SEED] [--raw [--reset-after N]] [--omit-core-functions LIST]]
//   DriverHost --printer NAME [--update-capabilities] [--capability INDEX [--no-buffer] [--old N]]
//   DriverHost --help
//
// Each option is given at most once: a repeated option is refused rather
// than one of its values silently winning.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace driverhost {

struct HostOptions {
  bool fHelp = false;
  std::u16string printerName;
  std::filesystem::path installFrom;  // empty: install nothing
  std::filesystem::path document;     // empty: no document given
  // The print job of the document.
  std::filesystem::path jobSettings;  // empty: the defaults (JobSettings.h)
  // The document is a finished device stream rather than a DSC document.
  bool fRaw = false;
  unsigned long dwBufferSize = 4096;
  std::optional<unsigned long> randomCutsSeed;
  std::optional<unsigned long> resetAfterBuffer;
  std::vector<std::string> omittedCoreFunctions;
  // The capability commands (instead of the plug-in's life).
  bool fUpdateCapabilities = false;
  std::optional<unsigned short> capability;  // the DeviceCapabilities index to ask
  bool fNoBuffer = false;
  unsigned long dwOld = 0;
};

// One option the parser accepts; the help lists them from here.
struct HostOptionSpec {
  const char* name;       // "--printer"
  const char* shortName;  // "-h", or null
  const char* value;      // the value's placeholder ("NAME"), or null for a flag
};

inline constexpr HostOptionSpec HOST_OPTION_SPECS[] = {
    {"--printer", nullptr, "NAME"},
    {"--install", nullptr, "DIR"},
    {"--document", nullptr, "FILE"},
    {"--job", nullptr, "FILE"},
    {"--buffer-size", nullptr, "N"},
    {"--random-cuts", nullptr, "SEED"},
    {"--raw", nullptr, nullptr},
    {"--reset-after", nullptr, "N"},
    {"--omit-core-functions", nullptr, "LIST"},
    {"--update-capabilities", nullptr, nullptr},
    {"--capability", nullptr, "INDEX"},
    {"--no-buffer", nullptr, nullptr},
    {"--old", nullptr, "N"},
    {"--help", "-h", nullptr},
};

// Throws HostError for an unknown or repeated option, a missing value or no
// printer.
HostOptions ParseCommandLine(const std::vector<std::string>& arguments);

// The text that --help prints.
std::string UsageText();

}  // namespace driverhost
