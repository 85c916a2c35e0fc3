// Finishing positions on a Z-folded half sheet fed short edge first: the
// device turns such a sheet, so a left or right staple or punch position
// chosen for the job becomes a top or bottom one (and a corner staple
// another corner) for the sheet as it travels.
#pragma once

#include <optional>

namespace ticket {

// Finishing values that ask for a Z-fold of a half sheet.
inline constexpr int FINISHING_Z_FOLD_HALF_SHEET = 6273;
inline constexpr int FINISHING_Z_FOLD_HALF_SHEET_ALT = 6274;

// The value that stands for the finishing value on the turned sheet;
// nullopt for a value that keeps its place. fLandscape: the job's effective
// orientation is landscape.
std::optional<int> ZFoldTurnedPosition(int finishingValue, bool fLandscape);

// What a value that the user should never have been offered for such a
// sheet is: a top or bottom staple, or a top or bottom punch. The device's
// top and bottom are only known at print time.
enum class ZFoldMisplaced { None, Staple, Punch };
ZFoldMisplaced ZFoldMisplacedKind(int finishingValue);

}  // namespace ticket
