// Writing one pagelet: the booklet's page and pagelet lines, the sheet's
// set-up call and media blocks, and the page itself copied from the input.
#include <string_view>

#include "complugins/booklet/BookletLineReader.h"
#include "complugins/booklet/BookletOutputText.h"

namespace {

// The PostScript looks for the key in userdict before fetching it, so a job that never defined the
// overrides skips the block; a bare get would raise an error.
constexpr std::string_view kCoverMedia =
    "% Optional booklet cover media\r\n"
    "userdict /BookletCoverMediaSelOverrides known\r\n"
    "{\r\n"
    "\tfeaturebegin{\r\n"
    "        userdict /BookletCoverMediaSelOverrides get Z5DBMrlspgd\r\n"
    "\t}featurecleanup\r\n"
    "}if \r\n";
constexpr std::string_view kBodyMedia =
    "% Optional booklet body media\r\n"
    "userdict /BookletBodyMediaSelOverrides known\r\n"
    "{\r\n"
    "\tfeaturebegin{\r\n"
    "        userdict /BookletBodyMediaSelOverrides get Z5DBMrlspgd\r\n"
    "\t}featurecleanup\r\n"
    "}if \r\n";

const char* TrueOrFalse(BOOL value) { return value ? "true" : "false"; }

// Creep, in points: the total over the booklet and this sheet's shift.
struct Creep {
  // Added to the gutter in the set-up call, so it is the same for the whole booklet.
  DWORD total;
  DWORD shift;
};

// Works in tenths of a point and truncates to whole points; slots count from 1, four to a sheet.
// With 16 pages and 15 tenths per sheet there are 4 sheets and the total is 45 / 10 = 4. Slot 1 is
// on sheet 1, where inward is also 4, so the shift is 0; slot 13 is on sheet 4, where inward is 0,
// so the shift is 4 / 2 = 2. The 64-bit arithmetic keeps the sum and the product from wrapping.
Creep CreepFor(const BookletJobRecord* record, DWORD pageCount, DWORD slot) {
  const ULONGLONG sheets = (static_cast<ULONGLONG>(pageCount) + 3) / 4;
  const ULONGLONG sheet = (static_cast<ULONGLONG>(slot) + 3) / 4;
  const ULONGLONG perSheet = record->creepPerSheet;
  const ULONGLONG total = sheets == 0 ? 0 : ((sheets - 1) * perSheet) / 10;
  const ULONGLONG inward = sheet > sheets ? 0 : ((sheets - sheet) * perSheet) / 10;
  const ULONGLONG offset = total > inward ? total - inward : 0;
  return Creep{static_cast<DWORD>(total), static_cast<DWORD>(offset / 2)};
}

// The lines that open a pagelet in booklet mode, with the sheet's set-up
// on slot 1 and the media overrides on the first slot of sheets 1 and 2.
LONG WriteBookletHeader(BookletJobRecord* record, BookletFileAccess& files, char* line, DWORD pageCount, LONG page,
                        DWORD slot, const Creep& creep) {
  LONG result = 1;
  const DWORD pagelet = slot % 2 == 1 ? 1 : 2;
  // One output page holds two pagelets, so only odd slots open a page: slots 1, 3 and 5 give
  // ordinals 1, 2 and 3. A negative page number is written as label 0.
  if (pagelet == 1) {
    result = WriteBookletFormat(record, files, line, "%%%%Page: %u %u\n", page < 0 ? 0U : static_cast<unsigned>(page),
                                slot / 2 + 1);
    if (result < 1) return result;
  }
  result = WriteBookletFormat(record, files, line, "%%%%QLVPagelet: %u of 2\n", pagelet);
  if (result < 1) return result;
  result = WriteBookletFormat(record, files, line, "globaldict begin /pagenum %u def end\n", pagelet);
  if (result < 1) return result;
  // The set-up call goes out once, ahead of the first pagelet's placement. Its arguments are
  // positional, so their order and number must stay in step with what the procedure takes from the
  // stack.
  if (slot == 1) {
    result = WriteBookletFormat(
        record, files, line, "%d %d %d %d %d %d %d %d %d %d %s %s %d Z5DBMi\n\n", static_cast<int>(record->copies), 0,
        0, static_cast<int>(record->sheetWidth), static_cast<int>(record->sheetHeight),
        static_cast<int>(record->isCustomSize), static_cast<int>(record->marginX), static_cast<int>(record->marginY),
        static_cast<int>(record->gutter + creep.total), static_cast<int>(record->outlineStyle),
        TrueOrFalse(record->rotate180), TrueOrFalse(record->rotatePagelets180),
        static_cast<int>(record->pageletsPerSide));
    if (result < 1) return result;
  }
  // Slots 1, 5, 9 and so on begin a new sheet, but only the first two carry overrides: slot 1 the
  // cover's, slot 5 the body's. A count of up to 4 pages makes one sheet and so gets no body
  // block.
  if (slot % 4 == 1) {
    const DWORD sheets = (pageCount + 3) / 4;
    if (slot == 1) result = WriteBookletText(record, files, kCoverMedia);
    if (slot == 5 && sheets >= 2) result = WriteBookletText(record, files, kBodyMedia);
  }
  return result;
}

// Stands in for a page the input does not have. It passes false where a real page passes true, and
// writes its own showpage because no copied page content follows to supply one.
LONG WriteBlankPagelet(BookletJobRecord* record, BookletFileAccess& files, char* line, const Creep& creep) {
  LONG result = WriteBookletText(record, files, "%%BeginPageSetup\n");
  if (result < 1) return result;
  result = WriteBookletFormat(record, files, line, "%%%%QLVPageletSetup\nfalse %u Z5DBMps\n\n", creep.shift);
  if (result < 1) return result;
  result = WriteBookletText(record, files, "%%EndPageSetup\n\n");
  if (result < 1) return result;
  return WriteBookletText(record, files, "showpage\n\n");
}

// The page's own set-up line, followed in booklet mode by the pagelet's
// placement.
LONG WritePageSetup(BookletJobRecord* record, BookletFileAccess& files, char* line, DWORD page, const Creep& creep) {
  // The block state still holds the "%%BeginPageSetup" line that stopped the copier; it must go
  // out before the lines added below, which belong inside that section.
  const BookletBlockState& state = record->blockState;
  LONG result = xWriteOutput(files, record->outputFile, state.line, state.lineLength);
  if (result < 1 || !record->isBooklet) return result;
  // Entry 0 decides for the whole job: while it is 0, no page gets a size line. Otherwise the
  // width is in the high 16 bits and the height in the low 16, so 0x02640318 is written as [612
  // 792].
  if (record->pageSizes[0] != 0) {
    const DWORD size = record->pageSizes[page - 1];
    result = WriteBookletFormat(record, files, line, "%%%%QLVPageletSetup\n<< /PageSize [%u %u] >> setpagedevice\n",
                                size >> 16, size & 0xFFFF);
    if (result < 1) return result;
  }
  return WriteBookletFormat(record, files, line, "true %u Z5DBMps\n\n", creep.shift);
}

// Copies page `page` from just after its page line up to the next page,
// the trailer or the end of the input.
LONG CopyPage(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line, DWORD page,
              const Creep& creep) {
  // Each turn copies up to the next DSC line, which the copier leaves in this state for the loop
  // to judge. The result is 1 at the next page or the end of the input, 2 at the trailer or
  // end-of-file line, and below 1 on failure.
  BookletBlockState& state = record->blockState;
  bool setupSeen = false;
  DWORD depth = 0;
  BOOL reset = TRUE;
  for (;;) {
    const LONG copied = xWritePdlUntilNextDSC(record, files, input, reset);
    reset = FALSE;
    if (copied < 1) return copied;
    if (state.endOfInput) return 1;
    const std::string_view text(state.line, state.lineLength);
    // Only the first set-up line receives the placement; later ones are copied as they stand, so
    // the page is not placed twice.
    if (!setupSeen && BookletLineBegins(text, "%%BeginPageSetup")) {
      setupSeen = true;
      const LONG written = WritePageSetup(record, files, line, page, creep);
      if (written < 1) return written;
      continue;
    }
    if (BookletLineBegins(text, "%%BeginDocument")) {
      ++depth;
    } else if (BookletLineBegins(text, "%%EndDocument")) {
      // The test keeps an unmatched end line from wrapping the unsigned depth, which would hide
      // every later page end.
      if (depth > 0) --depth;
    } else if (depth == 0) {
      // Counts only outside embedded documents, whose own page and trailer lines are part of this
      // page's content. The line that ends the page is not written, since the next page gets a
      // newly numbered one.
      if (BookletLineBeginsNoCase(text, "%%Page:")) return 1;
      if (BookletLineBegins(text, "%%Trailer") || BookletLineBegins(text, "%%EOF")) return 2;
    }
    const LONG written = xWriteOutput(files, record->outputFile, state.line, state.lineLength);
    if (written < 1) return written;
  }
}

}  // namespace

// Needs the offsets filled by xScanFileForPages. Pages count from 1, so page 3 starts at
// pageOffsets[2]; anything below 1 is a blank, which only booklet mode writes out.
LONG xWriteBookletSheet(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line,
                        DWORD pageCount, LONG page, DWORD slot) {
  const bool blank = page < 1;
  if (!record->isBooklet && blank) return 1;
  const Creep creep = record->isBooklet ? CreepFor(record, pageCount, slot) : Creep{0, 0};
  // Seeking before the header is written means that a failed seek leaves no half-written pagelet
  // in the output.
  if (!blank && !files.Seek(input, record->pageOffsets[page - 1])) return BOOKLET_E_PAGE_SEEK;
  if (record->isBooklet) {
    const LONG result = WriteBookletHeader(record, files, line, pageCount, page, slot, creep);
    if (result < 1) return result;
    if (blank) return WriteBlankPagelet(record, files, line, creep);
  } else {
    const LONG result = WriteBookletFormat(record, files, line, "%%%%Page: %u %u\r\n", static_cast<unsigned>(page),
                                           static_cast<unsigned>(page));
    if (result < 1) return result;
  }
  return CopyPage(record, files, input, line, static_cast<DWORD>(page), creep);
}
