// The booklet engine's passes and the pieces they are built from. Callers
// outside the engine use xProcessBookletJob (BookletEngine.h); these are
// declared for the engine's own files and its tests.
//
// Every operation answers a 32-bit status: positive for success, 0 or a
// negative BookletResult for failure. A write result below 1 ends the pass
// that made it.
#pragma once

#include "complugins/booklet/BookletEngine.h"

// The scan pass: fills the page table. The page count, or a negative code.
LONG xScanFileForPages(BookletJobRecord* record, BookletFileAccess& files);
// The respool pass: writes the output. Positive on success, or a negative code.
LONG xProcessAndRespoolFile(BookletJobRecord* record, BookletFileAccess& files);
