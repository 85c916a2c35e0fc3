/*
 * Plays one print job against the plug-in: it makes the DDI calls in print order, and as the
 * surface's document writer it receives those that reach the core functions and writes the
 * PostScript for them. Run calls a hook or the core function; the core function comes back here
 * through the attached writer. The driver's text and the plug-in's spool writes collect in
 * m_output in the order they are made, and Flush hands them to the plug-in's WritePrinter. Errors
 * raised inside a core function are kept in m_failure and rethrown once the outer call has
 * returned.
 */
#include "tools/DriverHost/DocumentJob.h"

#include "platform/TextConversion.h"
#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

using StartDocFunction = BOOL (*)(SURFOBJ*, PWSTR, DWORD);
using PageFunction = BOOL (*)(SURFOBJ*);
using EndDocFunction = BOOL (*)(SURFOBJ*, FLONG);
using EscapeFunction = ULONG (*)(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// The document's name as a DSC comment holds it: UTF-8, each control byte
// (a line end or an escape would end the comment or the PostScript body)
// written as "?".
std::string CommentText(const std::u16string& name) {
  // The byte is compared as unsigned because a signed char would make UTF-8 bytes from 0x80 up
  // look smaller than 0x20. Those bytes stay as they are, while "a", line feed, "b" becomes "a?b".
  std::string text = platform::Utf16ToUtf8(name);
  for (char& byte : text) {
    const auto value = static_cast<unsigned char>(byte);
    if (value < 0x20 || value == 0x7F) byte = '?';
  }
  return text;
}

}  // namespace

// Registers the addresses of this object, its surface and its buffer, so the job must stay where
// it is until the destructor withdraws them.
DocumentJob::DocumentJob(IPrintOemPS2& plugin, const DRVENABLEDATA& hooks, DriverServicePS& driverService,
                         StepReporter& report, DocumentJobRequest request)
    : m_plugin(plugin), m_hooks(hooks), m_driverService(driverService), m_report(report), m_request(std::move(request)) {
  AttachDocumentWriter(&m_surface, this);
  m_driverService.AttachOutput(&m_output);
}

// Later plug-in writes go to the service's own stream again instead of a buffer that no longer
// exists.
DocumentJob::~DocumentJob() {
  m_driverService.AttachOutput(nullptr);
  DetachDocumentWriter(&m_surface);
}

// An entry in the hook table comes first. Without one the core function is called directly, even
// if it was left out of the table offered to the plug-in.
PFN DocumentJob::Function(ULONG index) const {
  for (ULONG i = 0; i < m_hooks.c; ++i) {
    if (m_hooks.pdrvfn[i].iFunc == index) return m_hooks.pdrvfn[i].pfn;
  }
  return CoreDriverFunctions::OwnFunction(index);
}

// Looks at the stored failure before the answer, so the original error surfaces even when a hook
// turned the core function's FALSE into TRUE.
void DocumentJob::Check(BOOL fResult, const std::string& step) {
  if (m_failure) std::rethrow_exception(m_failure);
  if (!fResult) m_report.Failed(step, "answered FALSE");
}

// Keeps exceptions from passing through the plug-in's code, which may sit between Run and the core
// function. The caller sees FALSE, and the stored exception is rethrown after the call.
BOOL DocumentJob::Guarded(const std::function<void()>& work) {
  try {
    work();
    return TRUE;
  } catch (...) {
    m_failure = std::current_exception();
    return FALSE;
  }
}

void DocumentJob::Run(PDEVOBJ pdev, const ResetDeviceContext& resetDeviceContext) {
  m_pdev = pdev;
  m_surface.dhpdev = pdev;
  // Number 0 stands for the time before StartDoc; escapes for page 1 follow StartDoc.
  SendEscapes(0);
  CallStartDoc(m_request.jobId);
  // The ResetDC before the next page (or, past the last one, before EndDoc).
  const auto resetWhenDue = [&] {
    // m_page is still the last page started, so a reset before page 3 is due when m_page is 2. In
    // a two-page document that happens after the loop, before EndDoc.
    if (!m_request.resetDcBeforePage || *m_request.resetDcBeforePage != m_page + 1) return;
    m_pdev = resetDeviceContext();
    // The surface and m_pdev have to change together: hooks reach the device through the surface,
    // while Inject and Flush pass m_pdev.
    m_surface.dhpdev = m_pdev;
    m_report.Passed("ResetDC", "before page " + std::to_string(m_page + 1) + ": a new device context");
    CallStartDoc(0);
  };
  const auto startPage = reinterpret_cast<PageFunction>(Function(INDEX_DrvStartPage));
  const auto sendPage = reinterpret_cast<PageFunction>(Function(INDEX_DrvSendPage));
  // The page itself is not needed here, because the core StartPage advances m_page and the other
  // steps find the page by that number.
  for ([[maybe_unused]] const DscPage& page : m_request.document.pages) {
    resetWhenDue();
    SendEscapes(m_page + 1);
    Check(startPage(&m_surface), "StartPage");
    DrawPage();
    Check(sendPage(&m_surface), "SendPage");
  }
  resetWhenDue();
  SendEscapes(m_page + 1);
  const auto endDoc = reinterpret_cast<EndDocFunction>(Function(INDEX_DrvEndDoc));
  Check(endDoc(&m_surface, 0), "EndDoc");
  // What a hook wrote after the core EndDoc.
  Flush();
  if (m_failure) std::rethrow_exception(m_failure);
}

void DocumentJob::DrawPage() {
  static const std::vector<ULONG> TEXT_ONLY{INDEX_DrvTextOut};
  // Pages count from 1 and the list from 0. With two entries, page 3 has none and makes a single
  // TextOut call.
  const std::vector<ULONG>& calls =
      m_page <= m_request.pageDrawing.size() ? m_request.pageDrawing[m_page - 1] : TEXT_ONLY;
  m_fMarksWritten = false;
  std::string names;
  for (ULONG index : calls) {
    CallDrawing(index);
    names += " " + DdiFunctionName(index);
  }
  Flush();
  // Stays 0 when no call drew, for example on a page that makes only QueryDeviceSupport calls.
  const size_t marks = m_fMarksWritten ? m_request.document.pages[m_page - 1].marks.size() : 0;
  m_report.Passed("drawing", "page " + std::to_string(m_page) + ", calls" + (names.empty() ? " none" : names) + ": " +
                                 std::to_string(marks) + " bytes of marks");
}

// Each cast has to name the signature under which the function was put in the table. CopyBits and
// StretchBlt also get a source surface; the engine objects are null.
void DocumentJob::CallDrawing(ULONG index) {
  const PFN function = Function(index);
  const std::string step = DdiFunctionName(index);
  // The engine's drawing objects stay the core driver's business: the
  // host's core functions need none of them.
  switch (index) {
    case INDEX_DrvTextOut:
      Check(reinterpret_cast<TextOutFunction*>(function)(&m_surface, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         nullptr, nullptr, nullptr, 0),
            step);
      break;
    case INDEX_DrvStrokePath:
      Check(reinterpret_cast<StrokePathFunction*>(function)(&m_surface, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, 0),
            step);
      break;
    case INDEX_DrvFillPath:
      Check(reinterpret_cast<FillPathFunction*>(function)(&m_surface, nullptr, nullptr, nullptr, nullptr, 0, 0), step);
      break;
    case INDEX_DrvCopyBits:
      Check(reinterpret_cast<CopyBitsFunction*>(function)(&m_surface, &m_sourceSurface, nullptr, nullptr, nullptr,
                                                          nullptr),
            step);
      break;
    case INDEX_DrvStretchBlt:
      Check(reinterpret_cast<StretchBltFunction*>(function)(&m_surface, &m_sourceSurface, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr, nullptr, nullptr, nullptr, 0),
            step);
      break;
    case INDEX_DrvQueryDeviceSupport:
      Check(reinterpret_cast<QueryDeviceSupportFunction*>(function)(&m_surface, nullptr, nullptr, 0, 0, nullptr, 0,
                                                                    nullptr),
            step);
      break;
    default:
      throw HostError("the host's pages make no " + step + " call");
  }
}

// The marks are the page's whole content, so they are written once however many drawing calls
// follow. QueryDeviceSupport only asks and leaves them for a later call.
BOOL DocumentJob::Draw(ULONG index) {
  return Guarded([&] {
    // The first call that draws puts the page's marks into the stream.
    if (index == INDEX_DrvQueryDeviceSupport || m_fMarksWritten) return;
    Write(m_request.document.pages[m_page - 1].marks);
    m_fMarksWritten = true;
  });
}

void DocumentJob::SendEscapes(unsigned beforePage) {
  const auto escape = reinterpret_cast<EscapeFunction>(Function(INDEX_DrvEscape));
  for (const HostEscape& sent : m_request.escapes) {
    if (sent.beforePage != beforePage) continue;
    // Both buffers at exactly their sizes.
    std::vector<BYTE> input = sent.input.value_or(std::vector<BYTE>());
    std::vector<BYTE> output(sent.outputSize);
    // An absent input and an empty one both arrive as null with size 0.
    PVOID pvIn = sent.input && !input.empty() ? input.data() : nullptr;
    const ULONG answer = escape(&m_surface, sent.number, static_cast<ULONG>(input.size()), pvIn,
                                static_cast<ULONG>(output.size()), output.empty() ? nullptr : output.data());
    // What the hook wrote on its way.
    Flush();
    if (m_failure) std::rethrow_exception(m_failure);
    m_report.Passed("Escape", DescribeEscape(sent, answer, output));
  }
}

void DocumentJob::CallStartDoc(DWORD jobId) {
  const auto startDoc = reinterpret_cast<StartDocFunction>(Function(INDEX_DrvStartDoc));
  // The driver function takes a writable string, so a hook gets a copy and the requested name
  // stays intact for the title.
  std::u16string name = m_request.documentName;
  Check(startDoc(&m_surface, name.data(), jobId), "StartDoc");
  Flush();
  if (m_failure) std::rethrow_exception(m_failure);
}

// Writes nothing to the stream, so the second StartDoc after a ResetDC does not repeat the header.
BOOL DocumentJob::StartDoc(PWSTR, DWORD dwJobId) {
  return Guarded([&] { m_report.Passed("StartDoc", "job id " + std::to_string(dwJobId)); });
}

BOOL DocumentJob::StartPage() {
  return Guarded([&] {
    // Has to come first: the page lookup and the filter for page-level injections below both use
    // the new number.
    ++m_page;
    if (m_page == 1) {
      WriteHeader();
      m_report.Passed("StartPage", "header, points" + m_points);
      m_points.clear();
    }
    const std::string number = std::to_string(m_page);
    // Where an Inject call stands among the writes decides where the plug-in's text lands. This
    // one comes ahead of the %%Page line, while the page setup points lie inside their section.
    Inject(PSINJECT_PAGENUMBER);
    Write("%%Page: " + number + " " + number + "\n");
    Inject(PSINJECT_PLATECOLOR);
    Inject(PSINJECT_PAGEBBOX);
    Inject(PSINJECT_ENDPAGECOMMENTS);
    Write("%%EndPageComments\n%%BeginPageSetup\n");
    Inject(PSINJECT_BEGINPAGESETUP);
    Write(m_request.document.pages[m_page - 1].pageSetup);
    Inject(PSINJECT_ENDPAGESETUP);
    Write("%%EndPageSetup\n");
    Flush();
    m_report.Passed("StartPage", "page " + number + ", points" + m_points);
    m_points.clear();
  });
}

// Runs at the first StartPage, not at StartDoc, so that injections sent by escapes before page 1
// can still reach the header points.
void DocumentJob::WriteHeader() {
  const DscDocument& document = m_request.document;
  Inject(PSINJECT_BEGINSTREAM);
  Inject(PSINJECT_PSADOBE);
  Write("%!PS-Adobe-3.0\n%%Title: " + CommentText(m_request.documentName) + "\n%%Creator: DriverHost\n");
  Inject(PSINJECT_PAGESATEND);
  Inject(PSINJECT_PAGES);
  Write("%%Pages: (atend)\n");
  Inject(PSINJECT_PAGEORDER);
  Write("%%PageOrder: Ascend\n");
  Inject(PSINJECT_ORIENTATION);
  Write("%%Orientation: Portrait\n");
  Inject(PSINJECT_BOUNDINGBOX);
  Write("%%BoundingBox: 0 0 612 792\n");
  Inject(PSINJECT_DOCUMENTPROCESSCOLORS);
  Write(document.comments);
  Inject(PSINJECT_DOCNEEDEDRES);
  Inject(PSINJECT_DOCSUPPLIEDRES);
  Inject(PSINJECT_COMMENTS);
  Write("%%EndComments\n%%BeginDefaults\n");
  Inject(PSINJECT_BEGINDEFAULTS);
  Inject(PSINJECT_ENDDEFAULTS);
  Write("%%EndDefaults\n%%BeginProlog\n");
  Inject(PSINJECT_BEGINPROLOG);
  Write(document.prolog);
  Inject(PSINJECT_ENDPROLOG);
  Write("%%EndProlog\n%%BeginSetup\n");
  Inject(PSINJECT_BEGINSETUP);
  Write(document.setup);
  Inject(PSINJECT_ENDSETUP);
  Write("%%EndSetup\n");
}

BOOL DocumentJob::SendPage() {
  return Guarded([&] {
    Inject(PSINJECT_SHOWPAGE);
    Write("showpage\n%%PageTrailer\n");
    Inject(PSINJECT_PAGETRAILER);
    Flush();
    m_report.Passed("SendPage", "page " + std::to_string(m_page) + ", points" + m_points);
    m_points.clear();
  });
}

BOOL DocumentJob::EndDoc(FLONG) {
  return Guarded([&] {
    Write("%%Trailer\n");
    Inject(PSINJECT_TRAILER);
    // Supplies the count that the header deferred with "(atend)"; m_page is by now the number of
    // pages started.
    Write("%%Pages: " + std::to_string(m_page) + "\n");
    Inject(PSINJECT_DOCUMENTPROCESSCOLORSATEND);
    Write("%%EOF\n");
    Inject(PSINJECT_EOF);
    Inject(PSINJECT_ENDSTREAM);
    Flush();
    m_report.Passed("EndDoc", std::to_string(m_page) + " pages, points" + m_points);
    m_points.clear();
  });
}

// Copies the bytes, because the view points into the escape's input buffer, which lasts only for
// the call.
BOOL DocumentJob::TakeInjection(WORD point, WORD page, std::string_view bytes) {
  return Guarded([&] { m_injections.push_back(Injection{point, page, std::string(bytes)}); });
}

void DocumentJob::WriteInjections(DWORD index) {
  for (const Injection& injection : m_injections) {
    if (injection.point != index) continue;
    // Points numbered from PSINJECT_PAGENUMBER up are filtered by page; for lower ones the page is
    // ignored. Entries stay in the list, so one for page 0 is written again on each page and one
    // for page 2 only when m_page is 2.
    const bool fPageLevel = injection.point >= PSINJECT_PAGENUMBER;
    if (fPageLevel && injection.page != 0 && injection.page != m_page) continue;
    Write(injection.bytes);
  }
}

void DocumentJob::Write(std::string_view text) { m_output.insert(m_output.end(), text.begin(), text.end()); }

// The plug-in goes first at a point, then the stored application injections, which are written
// even if it answered E_NOTIMPL. The number is added to m_points for the next report line.
void DocumentJob::Inject(DWORD index) {
  DWORD result = 0;
  const HRESULT hr = m_plugin.Command(m_pdev, index, nullptr, 0, &result);
  // A point the plug-in does not handle answers E_NOTIMPL; any other
  // failure ends the job.
  if (FAILED(hr) && hr != E_NOTIMPL) {
    m_report.Failed("Command", "injection point " + std::to_string(index) + ": " + DescribeResult(hr) +
                                   ", result code " + std::to_string(result));
  }
  WriteInjections(index);
  m_points += " " + std::to_string(index);
}

void DocumentJob::Flush() {
  // What the plug-in writes while its WritePrinter runs goes into the next
  // flush.
  std::vector<BYTE> pending;
  // Leaves m_output empty before the plug-in is called, so its writes cannot reallocate the bytes
  // being sent.
  pending.swap(m_output);
  size_t offset = 0;
  // The cut sizes must add up to the pending length, since offset simply advances by each of them.
  // A short write counts as a failure, even with S_OK.
  for (size_t length : m_request.cut(pending.size())) {
    DWORD written = 0;
    const HRESULT hr = m_plugin.WritePrinter(m_pdev, pending.data() + offset, static_cast<DWORD>(length), &written);
    if (hr != S_OK || written != length) {
      m_report.Failed("WritePrinter", std::to_string(length) + " bytes: " + DescribeResult(hr) + ", " +
                                          std::to_string(written) + " written");
    }
    offset += length;
  }
}

}  // namespace driverhost
