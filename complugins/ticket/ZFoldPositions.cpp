/*
 * Looks up where a finishing value lands on the turned sheet, and separately tells which values
 * count as misplaced there.
 */
#include "complugins/ticket/ZFoldPositions.h"

namespace ticket {

namespace {

struct TurnedRow {
  int value;
  int landscape;
  int portrait;
};

// For example, 6258 becomes 6261 in landscape and 6259 in portrait.
constexpr TurnedRow TURNED_ROWS[] = {
    {6254, 6255, 6256}, {6255, 6257, 6254}, {6256, 6254, 6257}, {6257, 6256, 6255}, {6258, 6261, 6259},
    {6260, 6259, 6261}, {6262, 6265, 6263}, {6264, 6263, 6265}, {6266, 6268, 6267}, {6269, 6267, 6268},
    {6291, 6294, 6292}, {6293, 6292, 6294}, {6295, 6298, 6296}, {6297, 6296, 6298},
};

}  // namespace

std::optional<int> ZFoldTurnedPosition(int finishingValue, bool fLandscape) {
  for (const TurnedRow& row : TURNED_ROWS)
    if (row.value == finishingValue) return fLandscape ? row.landscape : row.portrait;
  return std::nullopt;
}

// Meant for the value before turning: 6258 is not listed, but its turned form 6261 would answer
// Staple.
ZFoldMisplaced ZFoldMisplacedKind(int finishingValue) {
  switch (finishingValue) {
    case 6259:
    case 6261:
    case 6263:
    case 6265:
    case 6292:
    case 6294:
    case 6296:
    case 6298:
      return ZFoldMisplaced::Staple;
    case 6267:
    case 6268:
      return ZFoldMisplaced::Punch;
    default:
      return ZFoldMisplaced::None;
  }
}

}  // namespace ticket
