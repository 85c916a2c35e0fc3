#include "tools/DriverHost/PrintJob.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/Modules.h"
#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/TextConversion.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/DevmodeSettings.h"

namespace driverhost {

namespace {

// One device context as the driver keeps it: the DEVOBJ over its own copy
// of the job's devmode, and what the engine learns of it.
struct DeviceContext {
  std::vector<std::uint64_t> devmode;  // aligned as a devmode is
  DEVOBJ pdev{};
  DEVINFO devInfo{};

  DeviceContext(DriverDevmode& source, HANDLE hPrinter) : devmode((source.TotalSize() + 7) / 8) {
    std::memcpy(devmode.data(), source.Public(), source.TotalSize());
    auto* pBytes = reinterpret_cast<BYTE*>(devmode.data());
    pdev.dwSize = sizeof(DEVOBJ);
    pdev.hEngine = hPrinter;
    pdev.hPrinter = hPrinter;
    pdev.pPublicDM = reinterpret_cast<DEVMODEW*>(pBytes);
    pdev.pOEMDM = pBytes + (static_cast<BYTE*>(source.PluginBlock()) - reinterpret_cast<BYTE*>(source.Public()));
  }
};

void EnableDeviceContext(IPrintOemPS2& plugin, PrinterConnection& printer, StepReporter& report,
                         CoreDriverFunctions& core, DeviceContext& context, const std::string& step) {
  std::u16string name = printer.Name();
  const HRESULT hr = plugin.EnablePDEV(&context.pdev, name.data(), 0, nullptr, 0, nullptr, sizeof(DEVINFO),
                                       &context.devInfo, core.EnableData(), &context.pdev.pdevOEM);
  if (hr != S_OK || context.pdev.pdevOEM == nullptr) {
    report.Failed(step, "no device context state: " + DescribeResult(hr));
  }
  const bool fNoJournal = (context.devInfo.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0;
  report.Passed(step, std::string("device context enabled; EMF journaling ") + (fNoJournal ? "off" : "allowed"));
}

void DisableDeviceContext(IPrintOemPS2& plugin, StepReporter& report, DeviceContext& context,
                          const std::string& step) {
  const HRESULT hr = plugin.DisablePDEV(&context.pdev);
  if (hr != S_OK || context.pdev.pdevOEM != nullptr) {
    report.Failed(step, "the device context did not end cleanly: " + DescribeResult(hr));
  }
  report.Passed(step, "device context ended");
}

}  // namespace

PrintJobResult RunPrintJob(IPrintOemPS2& plugin, PrinterConnection& printer, DriverDevmode& devmode,
                           StepReporter& report, const PrintJobRequest& request, const std::vector<BYTE>& document) {
  const JobSettings& settings = request.settings;
  if (!WriteSettings(devmode, JobSettingItems(settings))) {
    report.Failed("job settings", "the devmode's block cannot hold the job's settings");
  }
  devmode.Public()->dmCopies = static_cast<SHORT>(settings.copies);
  platform::SetProgramFileName(settings.application);
  report.Passed("job settings", std::string(settings.fSecurePrint ? "secure print" : "normal job") + ", " +
                                    std::to_string(settings.copies) + " cop" + (settings.copies == 1 ? "y" : "ies") +
                                    (settings.application.empty()
                                         ? std::string()
                                         : ", from " + platform::Utf16ToUtf8(settings.application)));

  std::u16string docName = platform::Utf8ToUtf16(request.document.filename().string());
  DOC_INFO_1W docInfo{docName.data(), nullptr, nullptr};
  const DWORD jobId = StartDocPrinterW(printer.Handle(), 1, reinterpret_cast<LPBYTE>(&docInfo));
  if (jobId == 0) report.Failed("StartDocPrinter", "no job: " + DescribeWin32Error(GetLastError()));
  report.Passed("StartDocPrinter", "job " + std::to_string(jobId));

  CoreDriverFunctions core(request.omittedCoreFunctions);
  auto context = std::make_unique<DeviceContext>(devmode, printer.Handle());
  EnableDeviceContext(plugin, printer, report, core, *context, "EnablePDEV");

  PDEV_ADJUST_PAPER_MARGIN margins{{0, 0, 203200, 266700}};
  const PDEV_ADJUST_PAPER_MARGIN asked = margins;
  BOOL fDone = FALSE;
  const HRESULT hrAdjust = plugin.GetPDEVAdjustment(&context->pdev, PDEV_ADJUST_PAPER_MARGIN_TYPE, &margins,
                                                    sizeof margins, &fDone);
  if (FAILED(hrAdjust)) report.Failed("GetPDEVAdjustment", "paper margins: " + DescribeResult(hrAdjust));
  const bool fChanged = std::memcmp(&margins, &asked, sizeof margins) != 0;
  report.Passed("GetPDEVAdjustment", std::string("paper margins ") + (fChanged ? "adjusted" : "unchanged"));

  size_t offset = 0;
  size_t buffer = 0;
  for (size_t size : request.cuts) {
    DWORD written = 0;
    // An empty buffer still has an address, as the driver's always does.
    BYTE* pBytes = const_cast<BYTE*>(document.data()) + offset;
    const HRESULT hr = plugin.WritePrinter(&context->pdev, pBytes, static_cast<DWORD>(size), &written);
    ++buffer;
    if (hr != S_OK || written != size) {
      report.Failed("WritePrinter", "buffer " + std::to_string(buffer) + " of " + std::to_string(size) +
                                        " bytes: " + DescribeResult(hr) + ", " + std::to_string(written) +
                                        " written");
    }
    offset += size;
    if (request.resetAfterBuffer && *request.resetAfterBuffer == buffer) {
      auto fresh = std::make_unique<DeviceContext>(devmode, printer.Handle());
      EnableDeviceContext(plugin, printer, report, core, *fresh, "EnablePDEV (reset)");
      const HRESULT hrReset = plugin.ResetPDEV(&context->pdev, &fresh->pdev);
      if (hrReset != S_OK) report.Failed("ResetPDEV", "the job did not move: " + DescribeResult(hrReset));
      report.Passed("ResetPDEV", "after buffer " + std::to_string(buffer));
      DisableDeviceContext(plugin, report, *context, "DisablePDEV (old)");
      context = std::move(fresh);
    }
  }
  report.Passed("WritePrinter", std::to_string(request.cuts.size()) + " buffers, " + std::to_string(offset) +
                                    " bytes");
  DisableDeviceContext(plugin, report, *context, "DisablePDEV");

  if (!EndDocPrinter(printer.Handle())) {
    report.Failed("EndDocPrinter", "the job did not end: " + DescribeWin32Error(GetLastError()));
  }
  PrintJobResult result{jobId, platform::JobDataFile(jobId)};
  report.Passed("EndDocPrinter", "job " + std::to_string(jobId) + " spooled to " + result.jobFile.string());
  return result;
}

}  // namespace driverhost
