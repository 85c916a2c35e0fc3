// Group 1 of the finishing positions: the sheet the positions are worked
// out for.
#include "complugins/layout/LayoutWholeNumbers.h"
#include "complugins/ticket/FinishingGroups.h"
#include "complugins/ticket/FinishingSettings.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/Dimension.h"

namespace ticket {

namespace {

constexpr int FEAT_EFFECTIVE_COL = 477;
constexpr int FEAT_MEDIA_COL = 210;
constexpr int FEAT_MEDIA_SIZE = 164;
constexpr int FEAT_WIDTH = 172;
constexpr int FEAT_LENGTH = 173;
// 751 at 9685: the effective media size is the one the job prints on.
constexpr int FEAT_EFFECTIVE_SIZE_SOURCE = 751;
constexpr int EFFECTIVE_SIZE_GIVEN = 9685;
// The device takes the devmode's paper as the job's custom size.
constexpr int FEAT_DEVMODE_PAPER_AS_CUSTOM_SIZE = 753;

// The dimension in tenths of a millimetre; 0 when it has no value.
int TenthsOfMillimetre(const DimensionFeatureRef& dimension) {
  Dimension value;
  if (!dimension.GetValue(value)) return 0;
  return value.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetIntValue(layout::ROUND_TO_NEAREST);
}

}  // namespace

FinishingSheetSize ApplyFinishingPageSize(FeatureServices& services, const DEVMODEW* pPublicDevmode) {
  const DimensionFeatureRef effectiveWidth =
      services.GetDimensionFeature(SettingIdentifier(FEAT_EFFECTIVE_COL, FEAT_MEDIA_COL, FEAT_MEDIA_SIZE, FEAT_WIDTH));
  const DimensionFeatureRef effectiveLength =
      services.GetDimensionFeature(SettingIdentifier(FEAT_EFFECTIVE_COL, FEAT_MEDIA_COL, FEAT_MEDIA_SIZE, FEAT_LENGTH));
  if (qpif::OptionValue(services, SettingIdentifier(FEAT_EFFECTIVE_SIZE_SOURCE)) == EFFECTIVE_SIZE_GIVEN &&
      effectiveWidth.IsSpecified())
    return FinishingSheetSize{TenthsOfMillimetre(effectiveWidth), TenthsOfMillimetre(effectiveLength)};

  if (pPublicDevmode == nullptr) return FinishingSheetSize{};
  const FinishingSheetSize sheet{pPublicDevmode->dmPaperWidth, pPublicDevmode->dmPaperLength};
  if (qpif::IsSupported(services, SettingIdentifier(FEAT_DEVMODE_PAPER_AS_CUSTOM_SIZE))) {
    services.GetFeature(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SIZE)).SetIsSpecified(true, false);
    services.GetDimensionFeature(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SIZE, FEAT_WIDTH))
        .SetValue(Dimension(sheet.width, Dimension::UNITS_TENTHS_OF_MILLIMETER), true, false);
    services.GetDimensionFeature(SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_SIZE, FEAT_LENGTH))
        .SetValue(Dimension(sheet.length, Dimension::UNITS_TENTHS_OF_MILLIMETER), true, false);
  }
  return sheet;
}

}  // namespace ticket
