// The respool pass: copies the input to the output, inserts the procedure
// set after the prolog line, and at the first page line writes every page
// in imposition order before copying the trailer.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "complugins/booklet/BookletLineReader.h"
#include "complugins/booklet/BookletOutputText.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Resources.h"

namespace {

// A run starts in one of the first three states. The first "%%ViewingOrientation:" line ends
// UNDO_NUP and "%%BeginProlog" ends BEFORE_PROLOG; both lead to BEFORE_PAGES, the one state in
// which a page line starts the imposition.
enum RespoolState : DWORD {
  RESPOOL_UNDO_NUP = 0,
  RESPOOL_BEFORE_PROLOG = 1,
  RESPOOL_BEFORE_PAGES = 2,
  RESPOOL_AFTER_PAGES = 3,
};

// Redefines the job's 2-up procedures so that they only discard their operands, six for definenup
// and two for startnup; the pop counts must match or the PostScript stack is left unbalanced.
constexpr std::string_view kNupUndone =
    "%QlvZozuzNup\r\n"
    "/definenup{pop pop pop pop pop pop}def\r\n"
    "/startnup{pop pop}def\r\n"
    "/finalpage{}def\r\n"
    "/qelvo$ZozuzNupUndone true def\r\n";
constexpr std::string_view kNupKept =
    "%QlvZozuzNup\r\n"
    "/qelvo$ZozuzNupUndone false def\r\n";

// The longest replacement prolog line taken from a binder file.
constexpr DWORD kBinderPrologLineBytes = 259;

// The comparison is strict and signed: with a threshold of 5 a job of 4 pages is undone and one of
// 5 is kept, and a threshold of 0 or less undoes nothing.
bool UndoesNup(const BookletJobRecord* record) {
  return !record->isBooklet && static_cast<LONGLONG>(record->pageCount) < record->zozuzThreshold;
}

// A reader over the copier's block, from the copier's next byte on.
BookletLineReader ReaderAtCopier(BookletJobRecord* record, BookletFileAccess& files, HANDLE input) {
  const BookletBlockState& state = record->blockState;
  // Starting at scanIndex hands over the bytes the copier has read but not examined; a fresh
  // reader would lose them, since the file position is already past the block.
  return BookletLineReader{&files, input, state.block, state.blockBytes, state.scanIndex, true, 0};
}

// The copier goes on where a line reader stopped, at a line start.
void CopierAtReader(BookletJobRecord* record, const BookletLineReader& reader) {
  BookletBlockState& state = record->blockState;
  state.blockBytes = reader.blockBytes;
  state.scanIndex = reader.index;
  // Setting both indexes to the reader's position keeps the skipped lines out of the output, and
  // the LF as previous byte makes the next byte count as a line start.
  state.unwrittenIndex = reader.index;
  state.previousByte = '\n';
  state.endOfInput = FALSE;
  // The counters start again with the unread rest of the block as the bytes read: 4096 bytes with
  // the reader at 1000 give 3096.
  state.bytesRead = reader.blockBytes - reader.index;
  state.bytesInLines = 0;
  state.bytesWritten = 0;
}

LONG WriteProcedureSet(BookletJobRecord* record, BookletFileAccess& files) {
  const HRSRC resource = FindResourceW(record->moduleHandle, MAKEINTRESOURCEW(record->procsetResourceId), u"PSPROC");
  if (resource == nullptr) return BOOKLET_E_RESPOOL_PROCSET;
  const HGLOBAL loaded = LoadResource(record->moduleHandle, resource);
  const auto* bytes = static_cast<const char*>(LockResource(loaded));
  const DWORD size = SizeofResource(record->moduleHandle, resource);
  if (bytes == nullptr || size == 0) return BOOKLET_E_RESPOOL_PROCSET;
  // The text ends at its NUL.
  const void* nul = std::memchr(bytes, '\0', size);
  const DWORD length = nul == nullptr ? size : static_cast<DWORD>(static_cast<const char*>(nul) - bytes);
  if (length == 0) return BOOKLET_E_RESPOOL_PROCSET;
  // Any write failure is folded into the procedure-set code, so the caller can't tell it from a
  // missing resource.
  return xWriteOutput(files, record->outputFile, bytes, length) < 1 ? BOOKLET_E_RESPOOL_PROCSET : 1;
}

// Writes the prolog line (in a binder file the embedded document's own),
// the procedure set and a line end.
LONG WriteProlog(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line) {
  BookletBlockState& state = record->blockState;
  const char* prolog = state.line;
  DWORD prologLength = state.lineLength;
  if (record->binderFound) {
    // The outer document's prolog and setup are dropped: the embedded
    // document's prolog takes their place.
    BookletLineReader reader = ReaderAtCopier(record, files, input);
    // The copier has already consumed the outer "%%BeginProlog", so the first match here is the
    // embedded document's. Reaching the end of the input and a read error both count as a missing
    // prolog.
    for (;;) {
      DWORD length = 0;
      bool continuation = false;
      if (ReadBookletLine(reader, line, length, continuation) != BookletLineRead::Line) {
        return BOOKLET_E_RESPOOL_BINDER;
      }
      if (!continuation && BookletLineBegins(BookletLineBody(line, length), "%%BeginProlog")) {
        prolog = line;
        prologLength = std::min(length, kBinderPrologLineBytes);
        break;
      }
    }
    CopierAtReader(record, reader);
  }
  LONG result = xWriteOutput(files, record->outputFile, prolog, prologLength);
  if (result < 1) return result;
  result = WriteProcedureSet(record, files);
  if (result < 1) return result;
  // Keeps the next copied line from running on from the last line of the procedure set, which need
  // not end in a line break.
  return WriteBookletText(record, files, "\n");
}

// Undoing a 2-up layout: the orientation comments turned back.
LONG WriteUndoLine(BookletJobRecord* record, BookletFileAccess& files, DWORD& state) {
  const BookletBlockState& block = record->blockState;
  const std::string_view text(block.line, block.lineLength);
  if (BookletLineBegins(text, "%%OID_ATT_CONTENT_ORIENTATION")) {
    return WriteBookletText(record, files,
                            text.find("PORTRAIT") != std::string_view::npos
                                ? "%%OID_ATT_CONTENT_ORIENTATION OID_VAL_CONTENT_ORIENTATION_LANDSCAPE;\r\n"
                                : "%%OID_ATT_CONTENT_ORIENTATION OID_VAL_CONTENT_ORIENTATION_PORTRAIT;\r\n");
  }
  if (BookletLineBegins(text, "%%ViewingOrientation:")) {
    // The state moves on whether or not the matrix is one of those below, so only the first such
    // line is ever turned.
    state = RESPOOL_BEFORE_PAGES;
    int a = 0, b = 0, c = 0, d = 0;
    const std::string copy(text);
    // sscanf needs a terminated string, hence the copy. Fewer than four numbers, or a matrix not
    // listed here, falls through to the plain write at the end.
    if (std::sscanf(copy.c_str(), "%%%%ViewingOrientation: %d %d %d %d", &a, &b, &c, &d) == 4) {
      // Each of the three rewrites applies the same quarter turn: 0 -1 1 0 becomes upright,
      // upright becomes 0 1 -1 0, and upside down becomes 0 -1 1 0.
      if (a == 0 && b == -1 && c == 1 && d == 0) return WriteBookletText(record, files, "%%ViewingOrientation: 1 0 0 1\r\n");
      if (a == 1 && b == 0 && c == 0 && d == 1) return WriteBookletText(record, files, "%%ViewingOrientation: 0 1 -1 0\r\n");
      if (a == -1 && b == 0 && c == 0 && d == -1) {
        return WriteBookletText(record, files, "%%ViewingOrientation: 0 -1 1 0\r\n");
      }
    }
  }
  return xWriteOutput(files, record->outputFile, block.line, block.lineLength);
}

// Every page, slot by slot, then the input moved to its trailer (or its
// end when the trailer was not found once).
LONG WritePages(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line) {
  const DWORD pages = record->pageCount;
  const DWORD group = record->pageletsPerGroup;
  // Rounds up to whole groups: 5 pages in groups of 4 give 8 slots. Read left to right, these hold
  // pages 8, 1, 2, 7, 6, 3, 4, 5, and the numbers above 5 are written as blank pagelets.
  const DWORD slots = group * ((pages + group - 1) / group);
  const DWORD runs = record->driverCollates ? std::max<DWORD>(record->copies, 1) : 1;
  LONG result = 1;
  for (DWORD run = 0; run < runs; ++run) {
    for (DWORD slot = 1; slot <= slots; ++slot) {
      const DWORD page = xGetPageForPagelet(record, slots, slot);
      // The marker goes out just before page 1, wherever that falls: slot 1 in eco mode, slot 2 in
      // a left-to-right booklet. It is repeated in every collated run.
      if (page == 1) {
        if (UndoesNup(record)) {
          Q_TRACE(DebugMessageCategory::INFO, u"VARIZ N-Up: Undoing Nup for %u page job because < %u page threshold.",
                  pages, static_cast<unsigned>(record->zozuzThreshold));
          result = WriteBookletText(record, files, kNupUndone);
        } else {
          result = WriteBookletText(record, files, kNupKept);
        }
        if (result < 1) return result;
      }
      // The first failure ends the pages: a later success must not hide it.
      result = xWriteBookletSheet(record, files, input, line, pages, page > pages ? -1 : static_cast<LONG>(page), slot);
      if (result < 1) return result;
    }
  }
  // The entry after the last page holds the trailer position, with 0 for none. Seeking to the end
  // in that case leaves the copier nothing more to copy, so the page data is not written a second
  // time.
  const LONGLONG trailer = record->pageOffsets[pages];
  if (trailer != 0) {
    if (!files.Seek(input, trailer)) return BOOKLET_E_RESPOOL_TRAILER_SEEK;
    const LONG written = WriteBookletText(record, files, "%%Trailer\n");
    if (written < 1) return written;
  } else if (!files.SeekToEnd(input)) {
    return BOOKLET_E_RESPOOL_END_SEEK;
  }
  return result;
}

// Drops the separator page's lines that precede the job.
LONG SkipSeparator(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line) {
  // The reader starts with an empty block, so its first read fills it. With no separator the loop
  // is skipped and the copier is simply set to the start of the file, at a line start.
  BookletLineReader reader{&files, input, record->blockState.block, 0, 0, true, 0};
  for (DWORD skipped = 0; skipped < record->separatorLine; ++skipped) {
    DWORD length = 0;
    bool continuation = false;
    const BookletLineRead read = ReadBookletLine(reader, line, length, continuation);
    if (read == BookletLineRead::Failed) return BOOKLET_E_RESPOOL_SEPARATOR;
    // An input shorter than the separator count is not an error here; the copier then meets the
    // end of the input itself.
    if (read == BookletLineRead::End) break;
  }
  CopierAtReader(record, reader);
  return 1;
}

LONG Respool(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line) {
  DWORD state = RESPOOL_BEFORE_PAGES;
  if (record->isBooklet) {
    state = RESPOOL_BEFORE_PROLOG;
  } else if (record->zozuzPageletsPerSide == 2 && UndoesNup(record)) {
    state = RESPOOL_UNDO_NUP;
  }
  LONG result = SkipSeparator(record, files, input, line);
  if (result < 1) return result;
  BookletBlockState& block = record->blockState;
  // The first call must not reset: the block may already hold job bytes that the separator reader
  // fetched, and discarding them would lose the start of the job.
  BOOL reset = FALSE;
  for (;;) {
    result = xWritePdlUntilNextDSC(record, files, input, reset);
    reset = FALSE;
    // At the end of the input the copier answers 1 with an empty line, so this is also the
    // successful way out and must come before the line is looked at.
    if (result < 1 || block.endOfInput) return result;
    const std::string_view text(block.line, block.lineLength);
    switch (state) {
      case RESPOOL_UNDO_NUP:
        result = WriteUndoLine(record, files, state);
        break;
      case RESPOOL_BEFORE_PROLOG:
        if (BookletLineBegins(text, "%%BeginProlog")) {
          result = WriteProlog(record, files, input, line);
          state = RESPOOL_BEFORE_PAGES;
        } else {
          result = xWriteOutput(files, record->outputFile, block.line, block.lineLength);
        }
        break;
      case RESPOOL_BEFORE_PAGES:
        // The colon matters: "%%Pages:" in the header does not match and is copied like any other
        // line.
        if (BookletLineBeginsNoCase(text, "%%Page:")) {
          result = WritePages(record, files, input, line);
          state = RESPOOL_AFTER_PAGES;
          // WritePages has moved the input, so the block's contents belong to an old position and
          // must be dropped before copying goes on.
          reset = TRUE;
        } else {
          result = xWriteOutput(files, record->outputFile, block.line, block.lineLength);
        }
        break;
      default:
        result = xWriteOutput(files, record->outputFile, block.line, block.lineLength);
        break;
    }
    if (result < 1) return result;
  }
}

}  // namespace

LONG xProcessAndRespoolFile(BookletJobRecord* record, BookletFileAccess& files) {
  if (record->isBooklet) {
    record->pageletsPerGroup = 4;
  } else {
    // In duplex a group is the front and back of one sheet, so 3 pages are filled up to 4 slots
    // with a blank back.
    record->pageletsPerGroup = record->duplexMode == 1 ? 1 : 2;
  }
  const DWORD documentSize = record->pageSizes[0];
  // A size of 0 means none was declared and keeps the caller's sheet. Otherwise the halves are
  // unpacked: 595 << 16 | 842 gives width 595 and height 842.
  if (record->useDocumentPageSize && documentSize != 0) {
    record->sheetWidth = documentSize >> 16;
    record->sheetHeight = documentSize & 0xFFFF;
  }
  // Allocated before the output is created, so that running out of memory here does not truncate
  // an existing output file.
  auto* line = static_cast<char*>(files.Allocate(BOOKLET_LINE_BUFFER_BYTES));
  if (line == nullptr) return BOOKLET_E_RESPOOL_NO_LINE_BUFFER;
  record->outputFile = files.CreateOutput(record->outputPath);
  if (record->outputFile == INVALID_HANDLE_VALUE) {
    files.Release(line);
    return BOOKLET_E_RESPOOL_CREATE;
  }
  // Preset so that a failed open takes the same cleanup path as a finished run; the newly created
  // output file stays behind, empty.
  LONG result = BOOKLET_E_RESPOOL_OPEN;
  const HANDLE input = files.OpenInput(record->inputPath);
  if (input != INVALID_HANDLE_VALUE) {
    result = Respool(record, files, input, line);
    files.Close(input);
  }
  files.Close(record->outputFile);
  record->outputFile = INVALID_HANDLE_VALUE;
  files.Release(line);
  return result;
}
