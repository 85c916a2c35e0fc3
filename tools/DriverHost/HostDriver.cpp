#include "tools/DriverHost/HostDriver.h"

#include <algorithm>

#include "platform/TextConversion.h"
#include "tools/DriverHost/CapabilityQuery.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"
#include "tools/DriverHost/PluginLibrary.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/RegularFile.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

constexpr const char16_t* PLUGIN_FILE = u"Pormel.dll";

// The document must be a readable regular file; the host runs no print
// job, so it is checked and goes no further.
void CheckDocument(const std::filesystem::path& document) {
  if (document.empty()) return;
  try {
    RegularFile file(document);
  } catch (const HostError& failure) {
    throw HostError(std::string("cannot use the document: ") + failure.what());
  }
}

}  // namespace

void RunHost(const HostOptions& options, std::ostream& out) {
  StepReporter report(out);
  CheckDocument(options.document);
  PrinterConnection printer(options.printerName);
  report.Info("Printer \"" + platform::Utf16ToUtf8(printer.Name()) + "\" on port " +
              platform::Utf16ToUtf8(printer.Port()) + ", driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
              "\"");
  if (!options.document.empty()) {
    report.Info("Document " + options.document.string() +
                ": a readable file; not printed, as the host runs no print job");
  }
  const auto& dependents = printer.DependentFiles();
  if (std::find(dependents.begin(), dependents.end(), PLUGIN_FILE) == dependents.end()) {
    throw HostError("the driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
                    "\" names no rendering plug-in Pormel.dll among its files");
  }
  if (!options.installFrom.empty()) {
    const auto installed = InstallDriverModules(options.installFrom, printer.DriverFilesFolder());
    const auto texts = InstallTextLibraries(options.installFrom, printer.DriverFilesFolder());
    report.Info("Installed " + std::to_string(installed.size()) + " modules and " + std::to_string(texts.size()) +
                " text libraries from " + options.installFrom.string() + " into " +
                printer.DriverFilesFolder().string());
  }
  if (options.fUpdateCapabilities || options.capability) {
    if (options.fUpdateCapabilities) UpdateCapabilityStore(printer, out);
    if (options.capability) {
      QueryDeviceCapability(printer, CapabilityQuery{*options.capability, !options.fNoBuffer,
                                                     static_cast<DWORD>(options.dwOld)},
                            out);
    }
    return;
  }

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
}

}  // namespace driverhost
