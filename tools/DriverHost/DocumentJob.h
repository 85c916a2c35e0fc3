// The document and page calls of a print job, as GDI makes them on the
// PostScript driver, and the driver's own output for them.
//
// GDI's side: StartDoc (document name, job id); for each page StartPage,
// the page's drawing, SendPage; EndDoc. Each call goes to the plug-in's hook
// when its table (EnableDriver) has one, else to the host's own core
// function; a hook calls through to the core function that EnablePDEV
// saved. A ResetDC before a chosen page moves the job to a new device
// context (EnablePDEV, ResetPDEV, DisablePDEV of the old one) and GDI
// issues StartDoc again, with job id 0; a ResetDC "before" the page after
// the last one comes right before EndDoc, as an application that resets
// the device context at its end makes it.
//
// The core driver's side (the host's core functions, CoreDriverFunctions.h)
// writes the DSC document's structure around the document's own sections
// (DscDocument.h) and calls the plug-in's Command at each injection point
// it passes, in the document's order:
//
//   call       injection points and the driver's lines between them
//   ---------  ------------------------------------------------------------
//   StartPage  first page only, the header:
//   (page 1)     1 BEGINSTREAM, 2 PSADOBE, "%!PS-Adobe-3.0", "%%Title:",
//                "%%Creator:", 3 PAGESATEND, 4 PAGES, "%%Pages: (atend)",
//                7 PAGEORDER, "%%PageOrder:", 8 ORIENTATION, "%%Orientation:",
//                9 BOUNDINGBOX, "%%BoundingBox:", 10 DOCUMENTPROCESSCOLORS,
//                the document's other header comments, 5 DOCNEEDEDRES,
//                6 DOCSUPPLIEDRES, 11 COMMENTS, "%%EndComments",
//                "%%BeginDefaults", 12 BEGINDEFAULTS, 13 ENDDEFAULTS,
//                "%%EndDefaults", "%%BeginProlog", 14 BEGINPROLOG, the
//                prolog, 15 ENDPROLOG, "%%EndProlog", "%%BeginSetup",
//                16 BEGINSETUP, the setup, 17 ENDSETUP, "%%EndSetup"
//   StartPage  every page: 100 PAGENUMBER, "%%Page: n n", 104 PLATECOLOR,
//                106 PAGEBBOX, 107 ENDPAGECOMMENTS, "%%EndPageComments",
//                "%%BeginPageSetup", 101 BEGINPAGESETUP, the page setup,
//                102 ENDPAGESETUP, "%%EndPageSetup"
//   (drawing)  the page's drawing calls, each through the plug-in's hook
//                when the table has one: by default one TextOut; the job
//                may choose others per page (DocumentJobRequest). The
//                first call that draws writes the page's marks;
//                QueryDeviceSupport draws nothing, so a page without a
//                drawing call stays empty
//   SendPage   105 SHOWPAGE, "showpage", "%%PageTrailer", 103 PAGETRAILER
//   EndDoc     "%%Trailer", 18 TRAILER, "%%Pages: n",
//                21 DOCUMENTPROCESSCOLORSATEND, "%%EOF", 19 EOF,
//                20 ENDSTREAM
//   StartDoc   nothing is written
//
// PostScript an application injects (POSTSCRIPT_INJECTION through the
// escape hook to the core Escape) is written right after the plug-in's
// Command at its point: at a page-level point (100 and up) on the page it
// names or, for page 0, on every page; at another point whenever the
// point is passed. A later injection for the same point and page comes
// after an earlier one.
//
// A point that stands for one of the driver's comments (PAGES, PAGEORDER,
// PAGENUMBER, ...) is passed just before the comment, which the driver
// writes in any case.
//
// The driver's lines and what the plug-in writes through DrvWriteSpoolBuf
// go into one output buffer in the order they are made; at the end of each
// core function and after the page's drawing the buffer is handed to the
// plug-in's WritePrinter (in buffers cut as asked), as the driver flushes
// its own. The plug-in's own WritePrinter calls in between therefore land
// after everything written before them.
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PrinterDdi.h"
#include "platform/PrinterPluginModel.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/CoreDriverServices.h"
#include "tools/DriverHost/DscDocument.h"
#include "tools/DriverHost/HostEscapes.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

struct DocumentJobRequest {
  DscDocument document;
  std::u16string documentName;
  // The job id handed to the first StartDoc.
  DWORD jobId = 0;
  // A ResetDC before this page (from 1); none for no reset.
  std::optional<unsigned> resetDcBeforePage;
  // The sizes of the buffers one flush of the given size is cut into.
  std::function<std::vector<size_t>(size_t)> cut;
  // The drawing calls of each page (the numbers of page drawing functions,
  // CoreDriverFunctions.h), in order; a page past the list makes one
  // TextOut.
  std::vector<std::vector<ULONG>> pageDrawing;
  // Escapes sent through the escape hook at their places (HostEscapes.h).
  std::vector<HostEscape> escapes;
};

class DocumentJob final : public CoreDocumentWriter {
 public:
  // A new device context for a ResetDC: enabled, the old one's state moved
  // to it with ResetPDEV and the old one disabled.
  using ResetDeviceContext = std::function<PDEVOBJ()>;

  DocumentJob(IPrintOemPS2& plugin, const DRVENABLEDATA& hooks, DriverServicePS& driverService,
              StepReporter& report, DocumentJobRequest request);
  ~DocumentJob();
  DocumentJob(const DocumentJob&) = delete;
  DocumentJob& operator=(const DocumentJob&) = delete;

  // Runs the document on the device context; a failed call or step ends
  // the run (HostError).
  void Run(PDEVOBJ pdev, const ResetDeviceContext& resetDeviceContext);

  BOOL StartDoc(PWSTR pwszDocName, DWORD dwJobId) override;
  BOOL StartPage() override;
  BOOL SendPage() override;
  BOOL EndDoc(FLONG fl) override;
  BOOL Draw(ULONG index) override;
  BOOL TakeInjection(WORD point, WORD page, std::string_view bytes) override;

 private:
  // The hook of the function, or the host's own core function.
  PFN Function(ULONG index) const;
  // Checks a GDI call's answer and anything a core function met.
  void Check(BOOL fResult, const std::string& step);
  void CallStartDoc(DWORD jobId);
  // The current page's drawing calls, through the hooks.
  void DrawPage();
  void CallDrawing(ULONG index);

  void Write(std::string_view text);
  // Command at the injection point; the points passed are listed in the
  // core function's report.
  void Inject(DWORD index);
  void Flush();
  // Runs a core function's work: a failure is kept for Check and the
  // function answers FALSE, since it must not leave through the plug-in.
  BOOL Guarded(const std::function<void()>& work);
  void WriteHeader();
  // The escapes due before the page (0: before StartDoc), each reported
  // with its answer and output.
  void SendEscapes(unsigned beforePage);
  // The injected PostScript due at the point on the current page.
  void WriteInjections(DWORD index);

  struct Injection {
    WORD point;
    WORD page;
    std::string bytes;
  };

  IPrintOemPS2& m_plugin;
  const DRVENABLEDATA& m_hooks;
  DriverServicePS& m_driverService;
  StepReporter& m_report;
  DocumentJobRequest m_request;
  SURFOBJ m_surface{};
  PDEVOBJ m_pdev = nullptr;
  std::vector<BYTE> m_output;
  std::string m_points;
  unsigned m_page = 0;
  // The current page's marks have been written.
  bool m_fMarksWritten = false;
  // The source of the page's bitmap copies.
  SURFOBJ m_sourceSurface{};
  std::exception_ptr m_failure;
  std::vector<Injection> m_injections;
};

}  // namespace driverhost
