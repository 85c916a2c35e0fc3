// The finishing groups of the job ticket, each on the job's rendering data
// model with the facts it needs given explicitly. ApplyFinishingGroups
// (QpifFinishingFields.cpp) gathers the facts from the build context and
// runs them in this order:
//   1. page size                   ApplyFinishingPageSize
//   2. staple and punch positions  ApplyStapleAndPunchPositions
//   3. Z-fold positions            ApplyZFoldPositions
//   4. fold-size copies            ApplyFoldSizeCopies
//   5. fold option check           ApplyFoldOptionCheck
//   6. finishing against fold      ApplyFinishingAgainstFold
// Assertions of these groups are reported for RenBase::GenerateQpif and
// the group goes on; nothing here raises an error of its own.
#pragma once

#include "platform/Devmode.h"

class FeatureServices;
class ProductData;

namespace ticket {

// The sheet in tenths of a millimetre.
struct FinishingSheetSize {
  int width = 0;
  int length = 0;
};

// What the staple, punch and Z-fold positions depend on.
struct FinishingJobFacts {
  FinishingSheetSize sheet;
  int effectiveOrientation = 5010;  // 5011 landscape
  bool fShortEdgeFeed = false;
  int option840 = 5001;  // the devmode's option 840
  int sides = 5001;      // the devmode's sides (5422 two-sided, short edge)
};

// The sheet of the job: the effective media size (477, 210, 164) when 751
// holds 9685 and its width is specified; otherwise the public devmode's
// paper width and length, which are then also written into the custom size
// (210, 164) when 753 is supported. Without a public devmode the sheet is
// 0 x 0 and nothing is written.
FinishingSheetSize ApplyFinishingPageSize(FeatureServices& services, const DEVMODEW* pPublicDevmode);

// Staple items of the finishing list become the staple for the sheet's
// position; each punch item gains a position item behind it (items added
// here are not visited). Only for products without a finisher type that
// take the ticket road (a null product: nothing).
void ApplyStapleAndPunchPositions(FeatureServices& services, const ProductData* pProduct,
                                  const FinishingJobFacts& facts);

// On a short-edge-fed sheet (family other than 8432) whose finishing list
// asks for a Z-fold of a half sheet, every item is turned with the sheet;
// top and bottom positions, which should not have been offered, are
// reported and kept.
void ApplyZFoldPositions(FeatureServices& services, int controllerFamily, const FinishingJobFacts& facts);

// When the device has (926, 1109): the custom fold sizes copied
// (RenBase::CopyDimensionPairFrom769, then ...From739).
void ApplyFoldSizeCopies(FeatureServices& services);

// When the device has 979: on family 8433, a fold option (209, 146) that
// the list 979 does not hold is left unspecified.
void ApplyFoldOptionCheck(FeatureServices& services, int controllerFamily);

// When the device has (926, 757) and the job gives a fold of its own
// (any of (209, 769, 759), (209, 769, 758), (209, 769, 771) specified), the
// finishing selections are left unspecified.
void ApplyFinishingAgainstFold(FeatureServices& services);

}  // namespace ticket
