// The host's print job of a document, as the core PostScript driver runs it
// on the plug-in between EnableDriver and DisableDriver:
//
//   StartDocPrinter   the spooler's job, under the document's name; the
//                     job's owner and client job data when the settings
//                     give them
//   EnablePDEV        the host's own DEVINFO and GDIINFO, and the core
//                     driver's table of functions (CoreDriverFunctions.h)
//   GetPDEVAdjustment the paper margins
//   the document      a DSC document: GDI's document and page calls through
//                     the plug-in's hooks (DocumentJob.h), with a ResetDC
//                     before a page when the settings ask for one
//                     a finished stream (raw): WritePrinter for each buffer
//                     of it; with a reset, after the given buffer:
//                     EnablePDEV on a new device context, ResetPDEV from
//                     the old one, DisablePDEV of the old one
//   DisablePDEV
//   EndDocPrinter     the spooler's job file holds the device stream
//
// A raw document brings its own PJL header and closing UEL: the host writes
// nothing around it. Each step is reported; a failed one ends the run.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/PrinterPluginModel.h"
#include "tools/DriverHost/DriverDevmode.h"
#include "tools/DriverHost/DscDocument.h"
#include "tools/DriverHost/JobSettings.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

struct PrintJobRequest {
  std::filesystem::path document;
  JobSettings settings;
  // The document is a finished device stream, handed to WritePrinter as it
  // is, in buffers of the sizes in cuts (DocumentBuffers.h), which add up to
  // the document's size.
  bool fRaw = false;
  std::vector<size_t> cuts;
  // Otherwise the document's DSC sections.
  DscDocument dsc;
  std::optional<unsigned long> resetAfterBuffer;
  // For a DSC document: the sizes each of the driver's flushes is cut into.
  std::function<std::vector<size_t>(size_t)> cut;
  std::vector<std::string> omittedCoreFunctions;
};

struct PrintJobResult {
  DWORD jobId = 0;
  std::filesystem::path jobFile;
};

// The session has started (PluginSession::Start). A raw document's bytes
// must add up to the cuts (the caller cut them).
PrintJobResult RunPrintJob(PluginSession& session, PrinterConnection& printer, StepReporter& report,
                           const PrintJobRequest& request, const std::vector<BYTE>& document);

}  // namespace driverhost
