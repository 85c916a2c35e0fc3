// The booklet engine's passes and the pieces they are built from. Callers
// outside the engine use xProcessBookletJob (BookletEngine.h); these are
// declared for the engine's own files and its tests.
//
// Every operation answers a 32-bit status: positive for success, 0 or a
// negative BookletResult for failure. A write result below 1 ends the pass
// that made it.
#pragma once

#include "complugins/booklet/BookletEngine.h"

// The scan pass: fills the page table from the input. The page count, or a
// negative code; a job without a page answers 0.
LONG xScanFileForPages(BookletJobRecord* record, BookletFileAccess& files);

// The respool pass: writes the output from the page table. A positive value
// on success, or a negative code.
LONG xProcessAndRespoolFile(BookletJobRecord* record, BookletFileAccess& files);

// Reads lines from the input up to the line that begins with `endKeyword`
// and answers the last page size declared on the way (width << 16 |
// height, in points; compare the answer with BOOKLET_E_SIZE_INPUT_ENDED
// before reading it as a size), 0 when none, or BOOKLET_E_SIZE_INPUT_ENDED when the
// input ends (or cannot be read) first. Lines of a "%%BeginFeature:
// *QInputSlot" block are not looked at. `line` holds
// BOOKLET_LINE_BUFFER_BYTES bytes.
LONG xReadLineUntilDSC(struct BookletLineReader& input, char* line, const char* endKeyword);

// The page number that slot `slot` (from 1) of `slots` holds: the slot in
// eco mode; in booklet mode the folding order, outermost sheet first, with
// the two pagelets of each side swapped when the booklet reads right to
// left.
DWORD xGetPageForPagelet(const BookletJobRecord* record, DWORD slots, DWORD slot);

// Writes `length` bytes: the number written; BOOKLET_WRITE_NOTHING for a
// length of 0; BOOKLET_E_WRITE_FAILED when the write fails;
// BOOKLET_E_WRITE_SHORT when fewer bytes were written.
LONG xWriteOutput(BookletFileAccess& files, HANDLE output, const void* bytes, DWORD length);

// Copies the input to the record's output file up to the next DSC line (a
// "%" at the start of a line, up to its CR, LF or CR LF, at most
// BOOKLET_DSC_LINE_BYTES bytes) and leaves that line, unwritten, in the
// record's block state. 1 when a line is ready or the input has ended (the
// end flag set, nothing in the line); BOOKLET_E_COPIER_READ on a read error;
// a write result below 1. `reset` discards the block: the next byte read is
// the start of a line (after every repositioning of the input).
LONG xWritePdlUntilNextDSC(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, BOOL reset);

// Writes one pagelet: page `page` of `pageCount` (-1 for a blank pagelet)
// in slot `slot` (from 1). 1 when the page ended at the next page or the
// end of the input, 2 when it ended at "%%Trailer" or "%%EOF", a write
// result for a blank pagelet, or a negative code. `line` holds
// BOOKLET_LINE_BUFFER_BYTES bytes of scratch space.
LONG xWriteBookletSheet(BookletJobRecord* record, BookletFileAccess& files, HANDLE input, char* line,
                        DWORD pageCount, LONG page, DWORD slot);
