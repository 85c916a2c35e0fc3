// The scan pass: one read of the input that fills the page table with the
// position just after every "%%Page:" line, the position just after the
// trailer line and the page size each page declares.
#include <algorithm>
#include <cstring>

#include "complugins/booklet/BookletLineReader.h"
#include "complugins/booklet/BookletPasses.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

constexpr std::string_view kSeparatorEnd = "%!PS-Adobe-3.0 QLV Separator File End Job Begin\r\n";

enum ScanState : DWORD {
  SCAN_BEFORE_HEADER = 0,
  SCAN_BEFORE_PROLOG = 1,
  SCAN_IN_PROLOG = 2,
  SCAN_BETWEEN_PAGES = 3,
  SCAN_PAGE_HEADER = 4,
  SCAN_EMBEDDED_DOCUMENT = 5,
};

// Grows both page arrays by BOOKLET_TABLE_STEP zeroed entries.
LONG GrowPageTable(BookletJobRecord* record, BookletFileAccess& files) {
  const DWORD capacity = record->tableCapacity;
  constexpr DWORD kLargest = 0x7FFFFFFF / sizeof(LONGLONG) - BOOKLET_TABLE_STEP - 1;
  if (capacity > kLargest) return BOOKLET_E_SCAN_SETUP;
  const DWORD grown = capacity + BOOKLET_TABLE_STEP;
  auto* offsets = static_cast<LONGLONG*>(files.Allocate((grown + 1) * sizeof(LONGLONG)));
  if (offsets == nullptr) return BOOKLET_E_SCAN_SETUP;
  auto* sizes = static_cast<DWORD*>(files.Allocate((grown + 1) * sizeof(DWORD)));
  if (sizes == nullptr) {
    files.Release(offsets);
    return BOOKLET_E_SCAN_SIZES_GROW;
  }
  std::memcpy(offsets, record->pageOffsets, (capacity + 1) * sizeof(LONGLONG));
  std::memcpy(sizes, record->pageSizes, (capacity + 1) * sizeof(DWORD));
  files.Release(record->pageOffsets);
  files.Release(record->pageSizes);
  record->pageOffsets = offsets;
  record->pageSizes = sizes;
  record->tableCapacity = grown;
  return 1;
}

// The scan over an opened input.
class Scan {
 public:
  Scan(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line)
      : record_(record), files_(files), line_(line), reader_{&files, input, record->blockState.block, 0, 0, true, 0} {}

  LONG Run() {
    for (;;) {
      DWORD length = 0;
      bool continuation = false;
      const BookletLineRead read = ReadBookletLine(reader_, line_, length, continuation);
      if (read == BookletLineRead::End) return static_cast<LONG>(pages_);
      if (read == BookletLineRead::Failed) return BOOKLET_E_SCAN_READ;
      const std::string_view body = BookletLineBody(line_, length);
      if (!separatorSeen_ && BookletLineBegins(body, kSeparatorEnd)) {
        StartAfterSeparator();
        continue;
      }
      const LONG result = OnLine(body, length, continuation);
      if (result < 0) return result;
    }
  }

 private:
  void StartAfterSeparator() {
    separatorSeen_ = true;
    // Every line so far, those the size reader read included: the respool
    // drops exactly these.
    record_->separatorLine = reader_.lines;
    Q_TRACE(DebugMessageCategory::INFO, u"*W: xScanFileForPages():  Sep File Found: %u lines.", reader_.lines);
    std::memset(record_->pageOffsets, 0, (record_->tableCapacity + 1) * sizeof(LONGLONG));
    std::memset(record_->pageSizes, 0, (record_->tableCapacity + 1) * sizeof(DWORD));
    pages_ = 0;
    trailers_ = 0;
    record_->binderFound = FALSE;
    state_ = SCAN_BEFORE_HEADER;
  }

  LONG OnLine(std::string_view body, DWORD length, bool continuation) {
    if (state_ == SCAN_BEFORE_HEADER) {
      if (std::string_view(line_, length).find("%!") != std::string_view::npos) state_ = SCAN_BEFORE_PROLOG;
      return 1;
    }
    // Past the header only comment lines count, and only whole lines: the
    // rest of a line cut at the reading limit is no line start.
    if (continuation || body.empty() || body[0] != '%') return 1;
    switch (state_) {
      case SCAN_BEFORE_PROLOG:
        if (BookletLineBegins(body, "%%BeginProlog")) state_ = SCAN_IN_PROLOG;
        return 1;
      case SCAN_IN_PROLOG:
        if (BookletLineBegins(body, "%%QLV Z5DBMIncluded")) return BOOKLET_E_ALREADY_PROCESSED;
        if (BookletLineBegins(body, "%%BeginSetup")) {
          const LONG size = xReadLineUntilDSC(reader_, line_, "%%EndSetup");
          if (size == BOOKLET_E_SIZE_INPUT_ENDED) return BOOKLET_E_SCAN_SETUP;
          if (size != 0) record_->pageSizes[0] = static_cast<DWORD>(size);
          state_ = SCAN_BETWEEN_PAGES;
          return 1;
        }
        return OnDocumentLine(body, length);
      case SCAN_BETWEEN_PAGES:
        return OnDocumentLine(body, length);
      case SCAN_PAGE_HEADER:
        if (BookletLineBegins(body, "%%BeginPageSetup")) return ReadPageSetup();
        return 1;
      case SCAN_EMBEDDED_DOCUMENT:
        return OnEmbeddedLine(body);
      default:
        return 1;
    }
  }

  // States 2 and 3: pages, the trailer and embedded documents.
  LONG OnDocumentLine(std::string_view body, DWORD length) {
    if (BookletLineBeginsNoCase(body, "%%Page:")) {
      // Only a page line that the copier also recognises starts a page:
      // at the very start of the line and short enough to be one DSC line.
      if (body.data() != line_ || !IsBookletCopierLine(line_, length)) return 1;
      return CountPage();
    }
    if (BookletLineBegins(body, "%%Trailer")) {
      ++trailers_;
      if (trailers_ == 1) {
        LONGLONG position = 0;
        if (!TellBookletLine(reader_, position)) return BOOKLET_E_SCAN_TRAILER_POSITION;
        record_->pageOffsets[pages_] = position;
      } else {
        record_->pageOffsets[pages_] = 0;
      }
      return 1;
    }
    if (BookletLineBegins(body, "%%BeginDocument")) {
      ++depth_;
      state_ = SCAN_EMBEDDED_DOCUMENT;
      firstLineCheck_ = true;
      Q_TRACE(DebugMessageCategory::INFO, u"*W: PS Alt Book: Embedded PS/EPS doc found.");
    }
    return 1;
  }

  LONG CountPage() {
    LONGLONG position = 0;
    if (!TellBookletLine(reader_, position)) return BOOKLET_E_SCAN_PAGE_POSITION;
    record_->pageOffsets[pages_] = position;
    ++pages_;
    if (pages_ >= record_->tableCapacity) {
      const LONG grown = GrowPageTable(record_, files_);
      if (grown < 1) return grown;
    }
    state_ = SCAN_PAGE_HEADER;
    return 1;
  }

  LONG ReadPageSetup() {
    const LONG size = xReadLineUntilDSC(reader_, line_, "%%EndPageSetup");
    if (size == BOOKLET_E_SIZE_INPUT_ENDED) return BOOKLET_E_SCAN_PAGE_SETUP;
    DWORD* sizes = record_->pageSizes;
    const DWORD page = pages_ - 1;
    if (size != 0) {
      sizes[page] = static_cast<DWORD>(size);
    } else if (page >= 1 && sizes[page] == 0) {
      sizes[page] = sizes[page - 1];
    }
    state_ = SCAN_BETWEEN_PAGES;
    return 1;
  }

  LONG OnEmbeddedLine(std::string_view body) {
    if (BookletLineBegins(body, "%%BeginDocument")) {
      ++depth_;
      return 1;
    }
    if (BookletLineBegins(body, "%%EndDocument")) {
      if (depth_ > 0) --depth_;
      if (depth_ == 0) state_ = SCAN_BETWEEN_PAGES;
      return 1;
    }
    if (!firstLineCheck_) return 1;
    firstLineCheck_ = false;
    if (!BookletLineBeginsNoCase(body, "%!PS-Adobe-")) return 1;
    // Back between pages, the embedded document's own end no longer
    // counts: the depth starts again from 0 so that a later embedded
    // document is left at its own end.
    depth_ = 0;
    if (!record_->binderFound && pages_ == 1) {
      // The first page wraps a complete document: its pages are the job's.
      record_->binderFound = TRUE;
      pages_ = 0;
      Q_TRACE(DebugMessageCategory::INFO, u"*W: PS Alt Book:  MS-Binder sub-doc found.");
      state_ = SCAN_BETWEEN_PAGES;
      return 1;
    }
    const LONG size = xReadLineUntilDSC(reader_, line_, "%%EndSetup");
    if (size == BOOKLET_E_SIZE_INPUT_ENDED) return BOOKLET_E_SCAN_EMBEDDED_SETUP;
    if (size != 0) record_->pageSizes[pages_] = static_cast<DWORD>(size);
    state_ = SCAN_BETWEEN_PAGES;
    return 1;
  }

  BookletJobRecord* record_;
  BookletFileAccess& files_;
  char* line_;
  BookletLineReader reader_;
  DWORD pages_ = 0;
  DWORD trailers_ = 0;
  DWORD depth_ = 0;
  DWORD state_ = SCAN_BEFORE_HEADER;
  bool separatorSeen_ = false;
  bool firstLineCheck_ = false;
};

}  // namespace

LONG xScanFileForPages(BookletJobRecord* record, BookletFileAccess& files) {
  auto* line = static_cast<char*>(files.Allocate(BOOKLET_LINE_BUFFER_BYTES));
  if (line == nullptr) return BOOKLET_E_SCAN_NO_LINE_BUFFER;
  const HANDLE input = files.OpenInput(record->inputPath);
  if (input == INVALID_HANDLE_VALUE) {
    files.Release(line);
    return BOOKLET_E_SCAN_OPEN;
  }
  const LONG result = Scan(record, files, input, line).Run();
  files.Close(input);
  files.Release(line);
  return result;
}
