// The page that each slot of the imposition holds.
#include "complugins/booklet/BookletPasses.h"

DWORD xGetPageForPagelet(const BookletJobRecord* record, DWORD slots, DWORD slot) {
  if (!record->isBooklet) return slot;
  // Slots 1 and 2 are the front of the outermost sheet, 3 and 4 its back;
  // each sheet inward takes the next two pages from each end.
  const DWORD quarter = slot % 4 == 0 ? 4 : slot % 4;
  const DWORD fromEnd = quarter == 4 ? slots - (slot - 2) / 2 : slots - (slot - 1) / 2;
  if (!record->rightToLeft) {
    switch (quarter) {
      case 1: return fromEnd;
      case 2: return slot / 2;
      case 3: return (slot + 1) / 2;
      default: return fromEnd;
    }
  }
  switch (quarter) {
    case 1: return (slot + 1) / 2;
    case 2: return fromEnd;
    case 3: return fromEnd;
    default: return (slot + 1) / 2;
  }
}
