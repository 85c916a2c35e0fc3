#include "tools/DriverHost/HostOptions.h"

#include "platform/TextConversion.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"

namespace driverhost {

namespace {

std::string TakeValue(const std::vector<std::string>& arguments, size_t& index) {
  const std::string& option = arguments[index];
  if (index + 1 >= arguments.size() || arguments[index + 1].empty()) {
    throw HostError("the option " + option + " needs a value (see --help)");
  }
  return arguments[++index];
}

}  // namespace

HostOptions ParseCommandLine(const std::vector<std::string>& arguments) {
  HostOptions options;
  bool fPrinterGiven = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.fHelp = true;
    } else if (argument == "--printer") {
      options.printerName = platform::Utf8ToUtf16(TakeValue(arguments, i));
      fPrinterGiven = true;
    } else if (argument == "--install") {
      options.installFrom = TakeValue(arguments, i);
    } else if (argument == "--document") {
      options.document = TakeValue(arguments, i);
    } else {
      throw HostError("unknown argument \"" + argument + "\" (see --help)");
    }
  }
  if (!options.fHelp && !fPrinterGiven) throw HostError("no printer named: give --printer NAME (see --help)");
  return options;
}

std::string UsageText() {
  std::string modules;
  for (const char* name : BUILT_DRIVER_MODULES) modules += std::string(modules.empty() ? "" : ", ") + name;
  return "Usage: DriverHost --printer NAME [--install DIR] [--document FILE]\n"
         "       DriverHost --help\n"
         "\n"
         "Stands in for the Windows PostScript printer driver: finds the printer NAME in the\n"
         "machine directory (environment variable PLATFORM_MACHINE_DIR), loads the rendering\n"
         "plug-in Pormel.dll from the printer's driver directory (spool/drivers/x64/3), and\n"
         "drives it through the start and the end of a plug-in's life in the driver's order:\n"
         "class factory, GetInfo, PublishDriverInterface, DevMode (size, defaults, convert,\n"
         "merge), EnableDriver, DisableDriver, the final Release and the unload. Each step is\n"
         "reported; the exit status is 0 when all of them succeed and 1 otherwise.\n"
         "\n"
         "Options:\n"
         "  --printer NAME   the printer to print on (required)\n"
         "  --install DIR    first copy the built modules (" +
         modules +
         ")\n"
         "                   from DIR into the driver directory's \"3\" folder\n"
         "  --document FILE  a DSC PostScript document to print. Accepted and checked now;\n"
         "                   printing it as a job through the plug-in comes with a later\n"
         "                   version of the host\n"
         "  --help           show this text\n";
}

}  // namespace driverhost
