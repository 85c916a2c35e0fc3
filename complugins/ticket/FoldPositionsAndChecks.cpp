// Groups 3 to 6 of the finishing positions: positions on a Z-folded half
// sheet, the custom fold sizes, the fold option the device offers, and
// finishing that a fold of the job's own replaces.
#include <optional>

#include "complugins/job/RenBase.h"
#include "complugins/ticket/FinishingGroups.h"
#include "complugins/ticket/FinishingSettings.h"
#include "complugins/ticket/FinishingSheet.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "complugins/ticket/TicketAssertion.h"
#include "complugins/ticket/ZFoldPositions.h"

namespace ticket {

namespace {

using qpif::IsSupported;
using qpif::OptionValue;

constexpr int FAMILY_8432 = 8432;
constexpr int FAMILY_8433 = 8433;
// Installed options (926): the fold sizes (1109), the folding unit (757).
constexpr int FEAT_INSTALLED_OPTIONS = 926;
constexpr int OPTION_FOLD_SIZES = 1109;
constexpr int OPTION_FOLDER = 757;
// The fold options the device offers (979) and the job's (209, 146).
constexpr int FEAT_OFFERED_FOLD_OPTIONS = 979;
constexpr int FEAT_FOLD_OPTION = 146;
// The job's own fold selection (209, 769) and its parts.
constexpr int FEAT_FOLD_SELECTION = 769;
constexpr int FEAT_FOLD_SELECTION_OPTION = 758;
constexpr int FEAT_FOLD_SELECTION_DIMENSION = 759;
constexpr int FEAT_FOLD_SELECTION_PLACE = 771;

constexpr const WCHAR* MISPLACED_STAPLE_TEXT =
    u"Staple selection for portrait top or bottom should not be available for selection for Z Fold Half Sheet!\n"
    u"Only left and right options should be available. Commands for top or bottom should only be determined at "
    u"print time.";
constexpr const WCHAR* MISPLACED_PUNCH_TEXT =
    u"Hole punch selection for portrait top or bottom should not be available for selection for Z Fold Half Sheet!\n"
    u"Only left and right options should be available. Commands for top or bottom should only be determined at "
    u"print time.";

// Stops at the first entry holding either of the two half-sheet Z-fold values; an empty list gives
// false.
bool AsksForZFold(const ListOfValuesRef& finishings) {
  const unsigned int count = finishings.GetNumItems();
  for (unsigned int index = 0; index < count; ++index) {
    const int value = finishings.GetOptionFeature(index).GetValue().GetValueEnum();
    if (value == FINISHING_Z_FOLD_HALF_SHEET || value == FINISHING_Z_FOLD_HALF_SHEET_ALT) return true;
  }
  return false;
}

}  // namespace

// Rewrites the finishing list in place, but only for a sheet fed short edge first on a family
// other than 8432. An unspecified family, which ApplyFinishingGroups passes when there is no
// product data, is not held back by this test.
void ApplyZFoldPositions(FeatureServices& services, int controllerFamily, const FinishingJobFacts& facts) {
  if (!facts.fShortEdgeFeed || controllerFamily == FAMILY_8432) return;
  ListOfValuesRef finishings = services.GetListOfValues(SettingIdentifier(FEAT_FINISHINGS));
  // The whole list is searched before anything is changed, because the fold may stand after the
  // staple or punch it affects. In a list of staple then Z fold, a single combined pass would
  // reach the staple without yet knowing of the fold.
  if (!AsksForZFold(finishings)) return;
  // Any orientation other than landscape is treated as portrait.
  const bool landscape = facts.effectiveOrientation == ORIENTATION_LANDSCAPE;
  const unsigned int count = finishings.GetNumItems();
  for (unsigned int index = 0; index < count; ++index) {
    OptionFeatureRef item = finishings.GetOptionFeature(index);
    const int value = item.GetValue().GetValueEnum();
    // A position with a turned counterpart is replaced, and the continue keeps it out of the check
    // below. That check therefore sees only values the turning left alone, and its reports change
    // nothing in the list.
    if (const std::optional<int> turned = ZFoldTurnedPosition(value, landscape)) {
      item.SetValue(ValueId(*turned), true, false);
      continue;
    }
    switch (ZFoldMisplacedKind(value)) {
      case ZFoldMisplaced::Staple:
        ReportTicketAssertion(__LINE__, MISPLACED_STAPLE_TEXT);
        break;
      case ZFoldMisplaced::Punch:
        ReportTicketAssertion(__LINE__, MISPLACED_PUNCH_TEXT);
        break;
      case ZFoldMisplaced::None:
        break;
    }
  }
}

// The order matters because both calls write the same width and length in (209, 1103). If 769 and
// 739 both specify a custom fold with a size, the one from 739 stays. Dimensions are copied one by
// one, so a 739 with only a width leaves the length that 769 gave.
void ApplyFoldSizeCopies(FeatureServices& services) {
  if (!IsSupported(services, SettingIdentifier(FEAT_INSTALLED_OPTIONS, OPTION_FOLD_SIZES))) return;
  RenBase::CopyDimensionPairFrom769(services);
  RenBase::CopyDimensionPairFrom739(services);
}

// Withdraws the job's fold option when it is missing from the device's list. The test applies to
// family 8433 alone; other families keep the option whatever the list holds.
void ApplyFoldOptionCheck(FeatureServices& services, int controllerFamily) {
  if (!IsSupported(services, SettingIdentifier(FEAT_OFFERED_FOLD_OPTIONS))) return;
  const SettingIdentifier foldOption(FEAT_FOLD_COL, FEAT_FOLD_OPTION);
  const int value = OptionValue(services, foldOption);
  if (value == VAL_UNSPECIFIED || controllerFamily != FAMILY_8433) return;
  const ListOfValuesRef offered = services.GetListOfValues(SettingIdentifier(FEAT_OFFERED_FOLD_OPTIONS));
  const unsigned int count = offered.GetNumItems();
  // One match is enough to keep the option. With options A and B offered, a job asking for B
  // returns here, while one asking for C falls through and is unspecified. An empty list matches
  // nothing, so the option is unspecified then too.
  for (unsigned int index = 0; index < count; ++index)
    if (offered.GetOptionFeature(index).GetValue().GetValueEnum() == value) return;
  services.GetFeature(foldOption).SetIsSpecified(false, false);
}

// ApplyFinishingGroups runs this last, so it also covers positions that the earlier groups have
// just worked out.
void ApplyFinishingAgainstFold(FeatureServices& services) {
  if (!IsSupported(services, SettingIdentifier(FEAT_INSTALLED_OPTIONS, OPTION_FOLDER))) return;
  // Any one of the three parts being specified counts as a fold of the job's own; their values are
  // not read.
  const bool ownFold =
      services.GetDimensionFeature(SettingIdentifier(FEAT_FOLD_COL, FEAT_FOLD_SELECTION, FEAT_FOLD_SELECTION_DIMENSION))
          .IsSpecified() ||
      services.GetOptionFeature(SettingIdentifier(FEAT_FOLD_COL, FEAT_FOLD_SELECTION, FEAT_FOLD_SELECTION_OPTION))
          .IsSpecified() ||
      services.GetOptionFeature(SettingIdentifier(FEAT_FOLD_COL, FEAT_FOLD_SELECTION, FEAT_FOLD_SELECTION_PLACE))
          .IsSpecified();
  if (ownFold) UnspecifyFinishings(services);
}

}  // namespace ticket
