// The booklet re-imposition engine: rewrites a finished PostScript job file
// into a new file, either re-imposed for saddle stitching (booklet mode:
// two pages side by side on each landscape sheet side, four per sheet, in
// folding order, with the booklet procedure set in the prolog) or, for a
// job the driver already laid out 2-up (eco mode), copied page by page with
// a marker and, below a page-count threshold, with the 2-up undone.
//
// The engine never interprets PostScript. It works on the job's DSC comment
// lines and copies every other byte unchanged, in two passes: a scan that
// builds a table of page positions and page sizes, and a respool that
// writes the output by seeking to each page in imposition order. The job
// is never held in memory: one position and one size per page, one
// 4,096-byte block, DSC lines of at most 256 bytes.
//
// The input is untrusted document text. Sizes are read with overflow
// checks, a page line too long for the copier is not counted by the scan,
// and the page table's growth is checked.
//
// Single-threaded; a run shares nothing with other runs but the read-only
// procedure-set resource.
#pragma once

#include "complugins/booklet/BookletFileAccess.h"
#include "platform/WinTypes.h"

// Sizes of the engine's buffers.
constexpr DWORD BOOKLET_BLOCK_BYTES = 4096;
constexpr DWORD BOOKLET_DSC_LINE_BYTES = 256;
constexpr DWORD BOOKLET_LINE_BUFFER_BYTES = 1024;
constexpr DWORD BOOKLET_TABLE_STEP = 100;

// Results of the engine. Success is a positive value; 0 is "no page".
enum BookletResult : LONG {
  BOOKLET_E_WRITE_SHORT = -1,           // fewer bytes were written than asked
  BOOKLET_E_WRITE_FAILED = -2,          // the write failed
  BOOKLET_E_SCAN_NO_LINE_BUFFER = -101,
  BOOKLET_E_SCAN_OPEN = -102,
  BOOKLET_E_SCAN_READ = -103,           // reading stopped before the end of the file
  BOOKLET_E_ALREADY_PROCESSED = -104,   // the file carries the procedure set
  BOOKLET_E_SCAN_SETUP = -105,          // setup without "%%EndSetup", or the offsets cannot grow
  BOOKLET_E_SCAN_SIZES_GROW = -106,     // the size array cannot grow
  BOOKLET_E_SCAN_PAGE_POSITION = -107,
  BOOKLET_E_SCAN_TRAILER_POSITION = -108,
  BOOKLET_E_SCAN_EMBEDDED_SETUP = -109, // an embedded document's setup without "%%EndSetup"
  BOOKLET_E_SCAN_PAGE_SETUP = -110,     // a page setup without "%%EndPageSetup"
  BOOKLET_E_RESPOOL_NO_LINE_BUFFER = -201,
  BOOKLET_E_RESPOOL_CREATE = -202,
  BOOKLET_E_RESPOOL_OPEN = -204,
  BOOKLET_E_RESPOOL_SEPARATOR = -205,
  BOOKLET_E_RESPOOL_BINDER = -206,      // a binder file without a second "%%BeginProlog"
  BOOKLET_E_RESPOOL_PROCSET = -207,
  BOOKLET_E_RESPOOL_TRAILER_SEEK = -209,
  BOOKLET_E_RESPOOL_END_SEEK = -210,
  BOOKLET_E_PAGE_SEEK = -301,
  BOOKLET_E_SIZE_INPUT_ENDED = -401,    // of the size reader only; the scan turns it into its own code
  BOOKLET_E_COPIER_READ = -501,
  BOOKLET_E_NO_MEMORY = -1002,
};

// What xWriteOutput answers for a write of no bytes.
constexpr LONG BOOKLET_WRITE_NOTHING = 9999;

// The copier's state, kept in the job record between calls.
struct BookletBlockState {
  BYTE* block;          // BOOKLET_BLOCK_BYTES bytes
  DWORD blockBytes;     // bytes in the block
  DWORD scanIndex;      // next byte to examine
  DWORD unwrittenIndex; // first byte not yet written
  BYTE previousByte;
  DWORD lineState;      // BOOKLET_LINE_COPYING, _COLLECTING or _COMPLETE
  char line[BOOKLET_DSC_LINE_BYTES + 1];
  DWORD lineLength;
  BOOL endOfInput;
  DWORD documentDepth;  // embedded documents open around the current byte
  ULONGLONG bytesRead;
  ULONGLONG bytesInLines;
  ULONGLONG bytesWritten;
};

constexpr DWORD BOOKLET_LINE_COPYING = 0;
constexpr DWORD BOOKLET_LINE_COLLECTING = 1;
constexpr DWORD BOOKLET_LINE_COMPLETE = 2;

// One run of the engine. The caller fills the inputs (and zeroes the rest);
// the engine keeps its working state here and leaves the results.
struct BookletJobRecord {
  HMODULE moduleHandle;          // module whose resources hold the procedure set
  WORD procsetResourceId;        // id within type "PSPROC" (the caller passes 106)
  LPCWSTR inputPath;             // the job file to read
  LPCWSTR outputPath;            // the file to create and write
  DWORD duplexMode;              // 1 simplex, 2 and 3 duplex, as the public devmode holds it
  BOOL isBooklet;                // booklet mode
  BOOL isZozuzNup;               // eco 2-up mode (never together with isBooklet)
  DWORD copies;
  BOOL useDocumentPageSize;      // the sheet takes the size the document's setup declares
  DWORD sheetWidth;              // points, portrait
  DWORD sheetHeight;
  DWORD isCustomSize;            // 1 for a custom sheet size
  DWORD marginX;                 // larger of left and right, points
  DWORD marginY;                 // larger of top and bottom, points
  DWORD gutter;                  // gap at the spine, points
  DWORD creepPerSheet;           // tenths of a point
  BOOL flipRotation;             // invert rotate180 and rotatePagelets180 at the start
  DWORD outlineStyle;            // 0 no lines, 2 a border around every pagelet
  BOOL rotate180;                // each sheet side turned by 180 degrees
  BOOL rotatePagelets180;        // each pagelet turned by 180 degrees in its area
  DWORD pageletsPerSide;         // the caller passes 2
  BOOL binderFound;              // working: the first page wraps a complete document
  LONG scanResult;
  LONG respoolResult;
  DWORD pageCount;               // result: pages found by the scan
  DWORD pageletsPerGroup;        // working: 4 booklet; eco 1 simplex, 2 duplex
  HANDLE outputFile;             // working: INVALID_HANDLE_VALUE until opened
  DWORD tableCapacity;           // working: starts at BOOKLET_TABLE_STEP
  LONGLONG* pageOffsets;         // working: capacity + 1 input positions
  DWORD* pageSizes;              // working: capacity + 1 sizes, width << 16 | height, 0 = none
  DWORD separatorLine;           // working: input line that ends a separator page, 0 = none
  BookletBlockState blockState;  // working: the copier
  DWORD zozuzPageletsPerSide;    // eco: 2 for a 2-up job
  LONG zozuzThreshold;           // eco: jobs with fewer pages are undone
  BOOL driverCollates;           // the engine repeats the page sequence `copies` times
  BOOL rightToLeft;              // pagelets of each side swapped
};

// Runs both passes. The page count (at least 1) on success, 0 when the job
// has no page (nothing is written), or a negative BookletResult. On failure
// only the output file may remain, partly written; the input is never
// changed. The first form uses the real files.
LONG xProcessBookletJob(BookletJobRecord* record);
LONG xProcessBookletJob(BookletJobRecord* record, BookletFileAccess& files);
