// Drives an insertion list the way the command dispatcher does, for tests:
// records made from text, an update of the list with a set of records, and
// the records due at an injection index on a page, taken until none is left.
#pragma once

#include <string>
#include <vector>

#include "complugins/insertion/QPdlInsertionData.h"

namespace insertiontest {

PdlInsertion Record(LONG feature, const std::string& bytes, DWORD point, DWORD mode);

// StartUpdate, AddOrUpdateItem of each record in order, UpdateDone.
void Update(QPdlInsertionData& list, const std::vector<PdlInsertion>& records);

// The bytes (as text) of every record written at the index on the page.
std::vector<std::string> Drain(QPdlInsertionData& list, DWORD index, DWORD page);

}  // namespace insertiontest
