#include "tools/DriverHost/HostDriver.h"

#include <algorithm>
#include <fstream>

#include "platform/TextConversion.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"
#include "tools/DriverHost/PluginLibrary.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

constexpr const char16_t* PLUGIN_FILE = u"Pormel.dll";

void CheckDocument(const std::filesystem::path& document, StepReporter& report) {
  if (document.empty()) return;
  std::ifstream file(document, std::ios::binary);
  if (!file) throw HostError("cannot read the document " + document.string());
  report.Info("Document " + document.string() +
              ": accepted; this version of the host drives the plug-in's start and end only, the job is not "
              "printed yet");
}

}  // namespace

bool RunHost(const HostOptions& options, std::ostream& out) {
  StepReporter report(out);
  PrinterConnection printer(options.printerName);
  report.Info("Printer \"" + platform::Utf16ToUtf8(printer.Name()) + "\" on port " +
              platform::Utf16ToUtf8(printer.Port()) + ", driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
              "\"");
  const auto& dependents = printer.DependentFiles();
  if (std::find(dependents.begin(), dependents.end(), PLUGIN_FILE) == dependents.end()) {
    throw HostError("the driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
                    "\" names no rendering plug-in Pormel.dll among its files");
  }
  if (!options.installFrom.empty()) {
    const auto installed = InstallDriverModules(options.installFrom, printer.DriverFilesFolder());
    report.Info("Installed " + std::to_string(installed.size()) + " modules from " + options.installFrom.string() +
                " into " + printer.DriverFilesFolder().string());
  }
  CheckDocument(options.document, report);

  PluginLibrary library(printer.DriverFilesFolder() / platform::Utf16ToUtf8(PLUGIN_FILE));
  report.Info("Loaded " + library.File().string());
  {
    PluginSession session(library, printer, report);
    session.Create();
    session.Start();
    session.End();
    session.Unload();
  }
  report.Info("The plug-in's start and end ran on \"" + platform::Utf16ToUtf8(printer.Name()) + "\": " +
              std::to_string(report.PassedSteps()) + " steps passed.");
  return true;
}

}  // namespace driverhost
