// The host's print job of a document, as the core PostScript driver runs it
// on the plug-in between EnableDriver and DisableDriver:
//
//   StartDocPrinter   the spooler's job, under the document's name
//   EnablePDEV        the host's own DEVINFO and GDIINFO, and the core
//                     driver's table of functions (CoreDriverFunctions.h)
//   GetPDEVAdjustment the paper margins
//   WritePrinter      each buffer of the document; with a reset, after the
//                     given buffer: EnablePDEV on a new device context,
//                     ResetPDEV from the old one, DisablePDEV of the old one
//   DisablePDEV
//   EndDocPrinter     the spooler's job file holds the device stream
//
// The document brings its own PJL header and closing UEL: the host writes
// nothing around it. Each step is reported; a failed one ends the run.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "tools/DriverHost/DriverDevmode.h"
#include "tools/DriverHost/JobSettings.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

struct PrintJobRequest {
  std::filesystem::path document;
  JobSettings settings;
  // The buffers' sizes (DocumentBuffers.h); they add up to the document's.
  std::vector<size_t> cuts;
  std::optional<unsigned long> resetAfterBuffer;
  std::vector<std::string> omittedCoreFunctions;
};

struct PrintJobResult {
  DWORD jobId = 0;
  std::filesystem::path jobFile;
};

// The document's bytes must add up to the cuts (the caller cut them).
PrintJobResult RunPrintJob(IPrintOemPS2& plugin, PrinterConnection& printer, DriverDevmode& devmode,
                           StepReporter& report, const PrintJobRequest& request, const std::vector<BYTE>& document);

}  // namespace driverhost
