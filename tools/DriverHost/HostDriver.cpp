/*
 * Takes a run from its options to the closing report: it reads and checks the document, opens the
 * printer, installs modules if asked, and then either handles capabilities or loads the plug-in
 * and drives its session. The order matters, since each stage uses what the one before it
 * prepared. Failures travel as exceptions, so a later stage does not start after an earlier one
 * has thrown, and the closing line is reached only by a complete plug-in run.
 */
#include "tools/DriverHost/HostDriver.h"

#include <algorithm>

#include "platform/TextConversion.h"
#include "tools/DriverHost/CapabilityQuery.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/DocumentBuffers.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/ModuleInstallation.h"
#include "tools/DriverHost/PluginLibrary.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrintJob.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/RegularFile.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

constexpr const char16_t* PLUGIN_FILE = u"Pormel.dll";

// The document's bytes; it must be a readable regular file.
std::vector<BYTE> ReadDocument(const std::filesystem::path& document) {
  // No document is a valid choice and gives no bytes; RunHost then skips the print job.
  if (document.empty()) return {};
  try {
    return RegularFile(document).ReadAll();
  } catch (const HostError& failure) {
    throw HostError(std::string("cannot use the document: ") + failure.what());
  }
}

// Turns the options into a job request and throws HostError for a combination that cannot be run.
// Only a document that is not raw is parsed into DSC sections; a raw one is described by its size
// and cuts alone.
PrintJobRequest MakeJobRequest(const HostOptions& options, const std::vector<BYTE>& document) {
  const size_t documentSize = document.size();
  PrintJobRequest request;
  request.document = options.document;
  if (!options.jobSettings.empty()) request.settings = ReadJobSettings(options.jobSettings);
  request.fRaw = options.fRaw;
  if (!options.fRaw && !options.document.empty()) {
    request.dsc = ParseDscDocument(document, options.document.string());
    const std::optional<unsigned>& resetBefore = request.settings.resetDcBeforePage;
    // One past the last page is allowed and means a reset right before EndDoc: with 3 pages, 4 is
    // accepted and 5 is refused.
    if (resetBefore && *resetBefore > request.dsc.pages.size() + 1) {
      throw HostError("reset-dc-before-page " + std::to_string(*resetBefore) + " is past the " +
                      std::to_string(request.dsc.pages.size()) + " pages of the document and the end after them");
    }
  }
  // A raw document's size is known here, so its cuts are worked out in advance. The cut function
  // set below instead answers for each flush, whose size is known only when it happens.
  if (options.fRaw) {
    request.cuts = options.randomCutsSeed ? RandomCuts(documentSize, *options.randomCutsSeed)
                                          : FixedCuts(documentSize, options.dwBufferSize);
  }
  if (options.randomCutsSeed) {
    // Each flush is cut with the next seed, so that a run can be repeated.
    request.cut = [seed = *options.randomCutsSeed](size_t size) mutable { return RandomCuts(size, seed++); };
  } else {
    // The buffer size is captured by value, so the function does not depend on the options staying
    // alive.
    request.cut = [bufferSize = options.dwBufferSize](size_t size) { return FixedCuts(size, bufferSize); };
  }
  request.resetAfterBuffer = options.resetAfterBuffer;
  for (const std::string& name : options.omittedCoreFunctions) {
    // An unknown name is refused here, so a misspelt one cannot pass unnoticed as a function left
    // out.
    if (!DdiFunctionIndex(name)) throw HostError("no core driver function \"" + name + "\" to leave out");
  }
  request.omittedCoreFunctions = options.omittedCoreFunctions;
  return request;
}

}  // namespace

void RunHost(const HostOptions& options, std::ostream& out) {
  StepReporter report(out);
  const std::vector<BYTE> document = ReadDocument(options.document);
  // Built before the printer is opened, so a refused document, setting or function name ends the
  // run before any module is installed.
  const PrintJobRequest jobRequest = MakeJobRequest(options, document);
  PrinterConnection printer(options.printerName);
  report.Info("Printer \"" + platform::Utf16ToUtf8(printer.Name()) + "\" on port " +
              platform::Utf16ToUtf8(printer.Port()) + ", driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
              "\"");
  const auto& dependents = printer.DependentFiles();
  if (std::find(dependents.begin(), dependents.end(), PLUGIN_FILE) == dependents.end()) {
    throw HostError("the driver \"" + platform::Utf16ToUtf8(printer.DriverName()) +
                    "\" names no rendering plug-in Pormel.dll among its files");
  }
  // Has to come before the library is loaded, because PluginLibrary below takes the plug-in from
  // this same folder.
  if (!options.installFrom.empty()) {
    const auto installed = InstallDriverModules(options.installFrom, printer.DriverFilesFolder());
    const auto texts = InstallTextLibraries(options.installFrom, printer.DriverFilesFolder());
    report.Info("Installed " + std::to_string(installed.size()) + " modules and " + std::to_string(texts.size()) +
                " text libraries from " + options.installFrom.string() + " into " +
                printer.DriverFilesFolder().string());
  }
  // A capability run ends here without loading the plug-in or printing. When both are asked for,
  // the store is updated before the query is made.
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
    // The inner scope destroys the session before the closing report and while the library still
    // exists. If a step throws, End and Unload are not called and only the session's destructor
    // runs.
    PluginSession session(library, printer, report);
    session.Create();
    session.Start();
    if (!options.document.empty()) {
      RunPrintJob(session, printer, report, jobRequest, document);
    }
    session.End();
    session.Unload();
  }
  report.Info(std::string(options.document.empty() ? "The plug-in's start and end" : "The plug-in's start, print job and end") + " ran on \"" + platform::Utf16ToUtf8(printer.Name()) + "\": " +
              std::to_string(report.PassedSteps()) + " steps passed.");
}

}  // namespace driverhost
