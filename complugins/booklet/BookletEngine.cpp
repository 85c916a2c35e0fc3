// The entry of the booklet engine: sets up the working state, runs the scan
// and respool passes and releases the tables.
#include "complugins/booklet/BookletEngine.h"

#include "complugins/booklet/BookletPasses.h"

namespace {

// Release accepts null, so this also serves a run in which only some of the allocations succeeded;
// clearing the pointers keeps the caller's record from holding freed memory.
void ReleaseTables(BookletJobRecord* record, BookletFileAccess& files) {
  files.Release(record->blockState.block);
  files.Release(record->pageOffsets);
  files.Release(record->pageSizes);
  record->blockState.block = nullptr;
  record->pageOffsets = nullptr;
  record->pageSizes = nullptr;
}

}  // namespace

LONG xProcessBookletJob(BookletJobRecord* record) { return xProcessBookletJob(record, PlatformBookletFileAccess()); }

LONG xProcessBookletJob(BookletJobRecord* record, BookletFileAccess& files) {
  record->tableCapacity = BOOKLET_TABLE_STEP;
  record->outputFile = INVALID_HANDLE_VALUE;
  record->pageletsPerGroup = 1;
  record->scanResult = 0;
  record->respoolResult = 0;
  record->pageCount = 0;
  record->separatorLine = 0;
  record->blockState = BookletBlockState{};

  record->blockState.block = static_cast<BYTE*>(files.Allocate(BOOKLET_BLOCK_BYTES));
  // The extra entry is needed because the respool pass reads pageOffsets[pageCount] as the trailer
  // position and pageSizes[0] as the document's own size: a capacity of 100 gives 101 entries.
  record->pageOffsets = static_cast<LONGLONG*>(files.Allocate((record->tableCapacity + 1) * sizeof(LONGLONG)));
  record->pageSizes = static_cast<DWORD*>(files.Allocate((record->tableCapacity + 1) * sizeof(DWORD)));
  if (record->blockState.block == nullptr || record->pageOffsets == nullptr || record->pageSizes == nullptr) {
    ReleaseTables(record, files);
    return BOOKLET_E_NO_MEMORY;
  }

  // The flags are inverted in the record itself, before either pass runs, so a caller that reads
  // them afterwards sees the inverted values.
  if (record->flipRotation) {
    record->rotate180 = record->rotate180 ? FALSE : TRUE;
    record->rotatePagelets180 = record->rotatePagelets180 ? FALSE : TRUE;
  }

  record->scanResult = xScanFileForPages(record, files);
  if (record->scanResult >= 1) {
    record->pageCount = static_cast<DWORD>(record->scanResult);
    record->respoolResult = xProcessAndRespoolFile(record, files);
  }

  ReleaseTables(record, files);
  if (record->scanResult < 0) return record->scanResult;
  if (record->respoolResult < 0) return record->respoolResult;
  // This test has to come before the next one: respoolResult is still 0 when the scan found no
  // page and the respool never ran.
  if (record->scanResult == 0) return 0;
  // A respool result of 0 is a failure too: never report it as success.
  if (record->respoolResult == 0) return BOOKLET_E_WRITE_SHORT;
  return static_cast<LONG>(record->pageCount);
}
