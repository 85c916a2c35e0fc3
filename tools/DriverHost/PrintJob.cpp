/*
 * Runs one document through the plug-in as a single spooler job. RunPrintJob writes the settings
 * into the session's devmode first, because a DeviceContext copies that devmode when it is built.
 * It then starts the spooler job, enables a context, sends the document either as raw buffers or
 * through DocumentJob, and finally disables the context and ends the job. The current context is a
 * unique_ptr passed by reference, so a reset in the middle of the document can replace it under
 * the code that is still printing. StepReporter::Failed throws, so the code after a check can rely
 * on the check having passed.
 */
#include "tools/DriverHost/PrintJob.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Modules.h"
#include "platform/SpoolerClientJobData.h"
#include "platform/WinError.h"
#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/DevmodeSettings.h"
#include "tools/DriverHost/DocumentJob.h"

namespace driverhost {

namespace {

// One device context as the driver keeps it: the DEVOBJ over its own copy
// of the job's devmode, and what the engine learns of it.
struct DeviceContext {
  std::vector<std::uint64_t> devmode;  // aligned as a devmode is
  // pPublicDM and pOEMDM point into the devmode buffer above, so a memberwise copy of a
  // DeviceContext would still point into the source's buffer. The contexts are therefore held by
  // unique_ptr and change hands by pointer.
  DEVOBJ pdev{};
  DEVINFO devInfo{};

  // The byte size is rounded up to whole 8-byte words: 221 bytes give (221 + 7) / 8 = 28 words, or
  // 224 bytes.
  DeviceContext(DriverDevmode& source, HANDLE hPrinter) : devmode((source.TotalSize() + 7) / 8) {
    std::memcpy(devmode.data(), source.Public(), source.TotalSize());
    auto* pBytes = reinterpret_cast<BYTE*>(devmode.data());
    pdev.dwSize = sizeof(DEVOBJ);
    pdev.hEngine = hPrinter;
    pdev.hPrinter = hPrinter;
    pdev.pPublicDM = reinterpret_cast<DEVMODEW*>(pBytes);
    // The plug-in's block keeps its distance from the public part: a block 220 bytes into the
    // source is found 220 bytes into the copy. Both source pointers must belong to the same buffer
    // for the subtraction to hold.
    pdev.pOEMDM = pBytes + (static_cast<BYTE*>(source.PluginBlock()) - reinterpret_cast<BYTE*>(source.Public()));
  }
};

void EnableDeviceContext(IPrintOemPS2& plugin, PrinterConnection& printer, StepReporter& report,
                         CoreDriverFunctions& core, DeviceContext& context, const std::string& step) {
  // Name() returns a const string and EnablePDEV takes a writable pointer, so it gets a local
  // copy.
  std::u16string name = printer.Name();
  const HRESULT hr = plugin.EnablePDEV(&context.pdev, name.data(), 0, nullptr, 0, nullptr, sizeof(DEVINFO),
                                       &context.devInfo, core.EnableData(), &context.pdev.pdevOEM);
  // The plug-in hands back its own state through pdevOEM. Success needs both exactly S_OK and a
  // pointer, so S_FALSE fails here too.
  if (hr != S_OK || context.pdev.pdevOEM == nullptr) {
    report.Failed(step, "no device context state: " + DescribeResult(hr));
  }
  const bool fNoJournal = (context.devInfo.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0;
  report.Passed(step, std::string("device context enabled; EMF journaling ") + (fNoJournal ? "off" : "allowed"));
}

void DisableDeviceContext(IPrintOemPS2& plugin, StepReporter& report, DeviceContext& context,
                          const std::string& step) {
  const HRESULT hr = plugin.DisablePDEV(&context.pdev);
  // The plug-in has to clear pdevOEM itself; a pointer left behind counts as a failure even with
  // S_OK.
  if (hr != S_OK || context.pdev.pdevOEM != nullptr) {
    report.Failed(step, "the device context did not end cleanly: " + DescribeResult(hr));
  }
  report.Passed(step, "device context ended");
}

// A reset of the device context: EnablePDEV on a new one, ResetPDEV from
// the old one, DisablePDEV of the old one; the new one takes its place.
void ResetDeviceContext(IPrintOemPS2& plugin, PrinterConnection& printer, StepReporter& report,
                        CoreDriverFunctions& core, DriverDevmode& devmode, std::unique_ptr<DeviceContext>& context,
                        const std::string& when) {
  // The new context copies the devmode as it stands now, not as it was when the old context was
  // built.
  auto fresh = std::make_unique<DeviceContext>(devmode, printer.Handle());
  EnableDeviceContext(plugin, printer, report, core, *fresh, "EnablePDEV (reset)");
  // Both contexts must be enabled here, since the plug-in carries its state from the old one to
  // the new. That is why the old one is disabled only afterwards.
  const HRESULT hrReset = plugin.ResetPDEV(&context->pdev, &fresh->pdev);
  if (hrReset != S_OK) report.Failed("ResetPDEV", "the job did not move: " + DescribeResult(hrReset));
  report.Passed("ResetPDEV", when);
  DisableDeviceContext(plugin, report, *context, "DisablePDEV (old)");
  // This frees the old context with its DEVOBJ and devmode copy. A pointer to the old pdev dangles
  // from here on, so callers must take it from context again.
  context = std::move(fresh);
}

// The job's owner and client job data, given to the spooler's job as a
// client application would before the driver renders it.
void SetSpoolerJobFacts(PrinterConnection& printer, StepReporter& report, DWORD jobId, const JobSettings& settings) {
  // Without an owner in the settings the job record is left as the spooler made it, and no step is
  // reported.
  if (settings.owner) {
    const DWORD error = platform::UpdateJobRecord(jobId, [&](platform::SpoolerJobRecord& record) {
      record.userName = *settings.owner;
      return static_cast<DWORD>(ERROR_SUCCESS);
    });
    if (error != ERROR_SUCCESS) report.Failed("job owner", "not set: " + DescribeWin32Error(error));
    report.Passed("job owner", platform::Utf16ToUtf8(*settings.owner));
  }
  const std::u16string parameters = ClientJobParameterList(settings);
  if (!parameters.empty()) {
    const DWORD error = platform::SetClientJobData(printer.Handle(), jobId, parameters);
    if (error != ERROR_SUCCESS) report.Failed("client job data", "not attached: " + DescribeWin32Error(error));
    report.Passed("client job data", std::to_string(parameters.size()) + " characters attached");
  }
}

// The finished stream through WritePrinter, with the reset after a buffer.
void WriteRawDocument(IPrintOemPS2& plugin, PrinterConnection& printer, StepReporter& report,
                      CoreDriverFunctions& core, DriverDevmode& devmode, std::unique_ptr<DeviceContext>& context,
                      const PrintJobRequest& request, const std::vector<BYTE>& document) {
  size_t offset = 0;
  size_t buffer = 0;
  // The buffers are consecutive slices of the document, and buffer counts them from 1. With cuts
  // of 4096, 4096 and 100 and a reset after buffer 2, the reset comes at offset 8192 and the last
  // 100 bytes go through the new context.
  for (size_t size : request.cuts) {
    DWORD written = 0;
    // An empty buffer still has an address, as the driver's always does.
    BYTE* pBytes = const_cast<BYTE*>(document.data()) + offset;
    // The pdev is read from context on each turn, because a reset in the turn before has replaced
    // it.
    const HRESULT hr = plugin.WritePrinter(&context->pdev, pBytes, static_cast<DWORD>(size), &written);
    ++buffer;
    // A short write fails the step even when the plug-in returns S_OK.
    if (hr != S_OK || written != size) {
      report.Failed("WritePrinter", "buffer " + std::to_string(buffer) + " of " + std::to_string(size) +
                                        " bytes: " + DescribeResult(hr) + ", " + std::to_string(written) +
                                        " written");
    }
    offset += size;
    // A number of 0, or one above the count of buffers, never matches, so no reset takes place.
    if (request.resetAfterBuffer && *request.resetAfterBuffer == buffer) {
      ResetDeviceContext(plugin, printer, report, core, devmode, context, "after buffer " + std::to_string(buffer));
    }
  }
  report.Passed("WritePrinter", std::to_string(request.cuts.size()) + " buffers, " + std::to_string(offset) +
                                    " bytes");
}

}  // namespace

PrintJobResult RunPrintJob(PluginSession& session, PrinterConnection& printer, StepReporter& report,
                           const PrintJobRequest& request, const std::vector<BYTE>& document) {
  IPrintOemPS2& plugin = *session.Plugin();
  DriverDevmode& devmode = *session.CurrentDevmode();
  const JobSettings& settings = request.settings;
  // This has to come before the first DeviceContext is built; a later change to the devmode would
  // reach the plug-in only through a reset.
  if (!WriteSettings(devmode, JobSettingItems(settings))) {
    report.Failed("job settings", "the devmode's block cannot hold the job's settings");
  }
  devmode.Public()->dmCopies = static_cast<SHORT>(settings.copies);
  // Zero means that the settings do not choose: the devmode keeps its own value and its field bit
  // is not touched. The orientation below follows the same rule.
  if (settings.duplex != 0) {
    devmode.Public()->dmDuplex = settings.duplex;
    devmode.Public()->dmFields |= DM_DUPLEX;
  }
  if (settings.orientation != 0) {
    devmode.Public()->dmOrientation = settings.orientation;
    devmode.Public()->dmFields |= DM_ORIENTATION;
  }
  platform::SetProgramFileName(settings.application);
  // Two copies with DMDUP_VERTICAL and no application read "normal job, 2 copies, two-sided". The
  // text describes the settings alone, so a duplex of 0 adds nothing, whatever the devmode holds.
  report.Passed("job settings", std::string(settings.fSecurePrint ? "secure print" : "normal job") + ", " +
                                    std::to_string(settings.copies) + " cop" + (settings.copies == 1 ? "y" : "ies") +
                                    (settings.duplex > DMDUP_SIMPLEX ? ", two-sided" : "") +
                                    (settings.application.empty()
                                         ? std::string()
                                         : ", from " + platform::Utf16ToUtf8(settings.application)));

  // Without a name in the settings the job is called after the file, without its folder:
  // /tmp/report.ps becomes report.ps. docInfo points into this string, so it must outlive the
  // StartDocPrinterW call.
  std::u16string docName = settings.documentName.value_or(platform::Utf8ToUtf16(request.document.filename().string()));
  DOC_INFO_1W docInfo{docName.data(), nullptr, nullptr};
  const DWORD jobId = StartDocPrinterW(printer.Handle(), 1, reinterpret_cast<LPBYTE>(&docInfo));
  if (jobId == 0) report.Failed("StartDocPrinter", "no job: " + DescribeWin32Error(GetLastError()));
  report.Passed("StartDocPrinter", "job " + std::to_string(jobId));
  SetSpoolerJobFacts(printer, report, jobId, settings);

  // The plug-in receives a pointer to this table in EnablePDEV, at a reset as well, so core is
  // declared before the context and outlives it.
  CoreDriverFunctions core(request.omittedCoreFunctions);
  auto context = std::make_unique<DeviceContext>(devmode, printer.Handle());
  EnableDeviceContext(plugin, printer, report, core, *context, "EnablePDEV");

  PDEV_ADJUST_PAPER_MARGIN margins{{0, 0, 203200, 266700}};
  // The untouched copy is compared with margins after the call to tell whether the plug-in changed
  // them.
  const PDEV_ADJUST_PAPER_MARGIN asked = margins;
  BOOL fDone = FALSE;
  const HRESULT hrAdjust = plugin.GetPDEVAdjustment(&context->pdev, PDEV_ADJUST_PAPER_MARGIN_TYPE, &margins,
                                                    sizeof margins, &fDone);
  // Unlike the steps that demand S_OK, this one accepts any success code, S_FALSE included;
  // E_NOTIMPL still fails it.
  if (FAILED(hrAdjust)) report.Failed("GetPDEVAdjustment", "paper margins: " + DescribeResult(hrAdjust));
  const bool fChanged = std::memcmp(&margins, &asked, sizeof margins) != 0;
  report.Passed("GetPDEVAdjustment", std::string("paper margins ") + (fChanged ? "adjusted" : "unchanged"));

  if (request.fRaw) {
    WriteRawDocument(plugin, printer, report, core, devmode, context, request, document);
  } else {
    // A job number in the settings replaces the spooler's only in what DocumentJob is given; the
    // spooler calls and the result keep the real jobId.
    DocumentJobRequest job{request.dsc,          docName,     settings.jobId.value_or(jobId),
                           settings.resetDcBeforePage, request.cut, settings.pageDrawing};
    job.escapes = settings.escapes;
    DocumentJob documentJob(plugin, session.Hooks(), session.DriverService(), report, std::move(job));
    // The pdev passed to Run is freed by the first reset, so the callback returns the address of
    // its successor, which must be used from then on.
    documentJob.Run(&context->pdev, [&]() -> PDEVOBJ {
      ResetDeviceContext(plugin, printer, report, core, devmode, context, "a ResetDC");
      return &context->pdev;
    });
  }
  // After resets this is the latest context; the earlier ones were already disabled in
  // ResetDeviceContext.
  DisableDeviceContext(plugin, report, *context, "DisablePDEV");

  if (!EndDocPrinter(printer.Handle())) {
    report.Failed("EndDocPrinter", "the job did not end: " + DescribeWin32Error(GetLastError()));
  }
  PrintJobResult result{jobId, platform::JobDataFile(jobId)};
  report.Passed("EndDocPrinter", "job " + std::to_string(jobId) + " spooled to " + result.jobFile.string());
  return result;
}

}  // namespace driverhost
