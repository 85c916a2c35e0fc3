/*
 * Helpers that fill an insertion list and empty it again, so that the tests need not repeat the
 * bracket of StartUpdate and UpdateDone or the loop over due records. Drain stops when the list
 * answers that nothing more is due, so it changes the list: a second call for the same index and
 * page can give less.
 */
#include "tests/complugins/insertion/InsertionListDriver.h"

#include <gtest/gtest.h>

namespace insertiontest {

PdlInsertion Record(LONG feature, const std::string& bytes, DWORD point, DWORD mode) {
  PdlInsertion record;
  record.iFeatUniqueId = feature;
  record.oPdl = ByteBuffer(reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
  record.dwInsertionPoint = point;
  record.eMode = mode;
  return record;
}

void Update(QPdlInsertionData& list, const std::vector<PdlInsertion>& records) {
  list.StartUpdate();
  for (const PdlInsertion& record : records) list.AddOrUpdateItem(record);
  list.UpdateDone();
}

std::vector<std::string> Drain(QPdlInsertionData& list, DWORD index, DWORD page) {
  std::vector<std::string> written;
  PdlInsertion record;
  while (list.GetNextItemToEmit(index, record, page)) {
    written.emplace_back(record.oPdl.bytes().begin(), record.oPdl.bytes().end());
    // A list whose rules did not settle would hand records out for ever.
    if (written.size() > 1000) {
      // Reached with the 1001st record: the test fails, but the caller still gets what was
      // collected.
      ADD_FAILURE() << "records keep coming at index " << index << " on page " << page;
      break;
    }
  }
  return written;
}

}  // namespace insertiontest
