// How the page reaches the device: the orientation value of the ticket
// (934) with its feed-direction correction, the sides (46) from the
// devmode, and the fold sizes that a fold mode does not use.
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/ticket/QpifOutputFieldGroups.h"
#include "complugins/ticket/QpifSettingAccess.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Fenlow/MediaUtilities.h"
#include "platform/Devmode.h"

namespace qpifoutput {

namespace {

using namespace qpif;

constexpr int FEAT_SIDES = 46;
constexpr int FEAT_JOB_TICKET = 209;
constexpr int FEAT_NUP = 215;
constexpr int FEAT_BOOKLET = 216;
constexpr int FEAT_DEVICE_ORIENTATION = 934;
constexpr int FEAT_FOLD = 984;  // in 209
constexpr int FEAT_FOLD_MODE = 986;
constexpr int FEAT_FOLD_FIRST_SIZE = 1035;
constexpr int FEAT_FOLD_SECOND_SIZE = 1036;
constexpr int FEAT_FOLD_THIRD_SIZE = 1037;
constexpr int FEAT_FOLD_FOURTH_SIZE = 1038;
constexpr int FEAT_FEED_CORRECTION = 994;
constexpr int FEAT_FEED_CORRECTION_MODE = 995;  // in 994
constexpr int VAL_PORTRAIT = 5010;
constexpr int VAL_LANDSCAPE = 5011;
constexpr int VAL_FEED_IN_ORDER = 5110;
constexpr int VAL_FEED_BOOKLET = 5111;
constexpr int VAL_ONE_UP = 7240;
constexpr int VAL_DEVICE_PORTRAIT = 10208;
constexpr int VAL_DEVICE_LANDSCAPE = 10209;
constexpr int VAL_FOLD_SINGLE_SIZE = 10316;
constexpr int VAL_FOLD_THIRD_SIZE_UNUSED = 10317;
constexpr int VAL_NO_FEED_CORRECTION = 10320;

}  // namespace

void ApplyOrientationAndFeed(const OutputFieldInputs& in, OutputFieldResults& out) {
  const FeatureServices& services = *in.pServices;
  // When one of these is missing, the results keep their defaults, 5010 and no short edge feed,
  // and setting 934 is not touched.
  if (in.pMapper == nullptr || in.pDevmodeBag == nullptr || in.pProduct == nullptr) return;

  // A missing devmode counts as portrait; with one present, any orientation other than
  // DMORIENT_PORTRAIT counts as landscape.
  const int orientation = in.pDevmode == nullptr || in.pDevmode->dmOrientation == DMORIENT_PORTRAIT ? VAL_PORTRAIT
                                                                                                     : VAL_LANDSCAPE;
  // One-up without booklet stands unless the settings may be read: when the mapper supports the
  // advanced printing features, or when the PDL is neither PCL5 nor PCL6. PCL3 (0x100) shares no
  // bit with the mask 0xC0, so its settings are read; PCL6 (0x80) does, so it depends on the
  // mapper.
  int nup = VAL_ONE_UP;
  bool fBooklet = false;
  if (in.pMapper->IsMsFeatureSupported(FEAT_MS_ADV_PRINTING_FEATURES) || (in.pdlType & (PDL_PCL5 | PDL_PCL6)) == 0) {
    nup = OptionValue(services, SettingIdentifier(FEAT_NUP));
    fBooklet = BooleanOf(services, SettingIdentifier(FEAT_BOOKLET));
  }
  // One 64-bit value holds both sides of the paper; PaperWidthOf and PaperLengthOf take it apart
  // below, and the feed test gets it whole.
  const ULONGLONG paper = LayoutFeatureManager::GetPaperSizeFromAttributeBytes(*in.pDevmodeBag, *in.pMapper);
  // PostScript jobs get their orientation from the devmode and the settings directly, so the n-up
  // and booklet values gathered above count only for the other PDLs.
  if ((in.pdlType & PDL_POSTSCRIPT) == 0) {
    out.effectiveOrientation = MediaUtilities::GetEffectiveOrientation(
        orientation, nup, fBooklet ? VAL_FEED_BOOKLET : VAL_FEED_IN_ORDER, LayoutFeatureManager::PaperWidthOf(paper),
        LayoutFeatureManager::PaperLengthOf(paper));
  } else {
    out.effectiveOrientation =
        static_cast<int>(LayoutFeatureManager::GetEffectiveOrientation(in.pDevmode, *in.pServices));
  }
  // Both results are filled before the support test for 934, so a model without that setting still
  // hands them on to the caller.
  out.fShortEdgeFeed = LayoutFeatureManager::IsShortEdgeFeed(*in.pProduct, paper, in.hPrinter);

  const SettingIdentifier deviceOrientation(FEAT_DEVICE_ORIENTATION);
  if (!IsSupported(services, deviceOrientation)) return;
  const bool fPortrait = out.effectiveOrientation == VAL_PORTRAIT;
  // This step only fills a gap: an orientation already specified for the device survives it,
  // though the feed correction below may still replace it.
  if (!IsSpecified(services, deviceOrientation))
    SetOption(services, deviceOrientation, fPortrait ? VAL_DEVICE_PORTRAIT : VAL_DEVICE_LANDSCAPE);
  // A sheet fed short edge first turns the page for the device, unless the
  // job turns that correction off.
  const SettingIdentifier correction(FEAT_FEED_CORRECTION);
  // The turned value is worked out from the effective orientation and not by flipping what 934
  // holds, so it also replaces a value specified earlier. For a portrait page (5010) fed short
  // edge first, 934 is first set to 10208 if unspecified and then to 10209.
  if (IsSupported(services, correction) && services.GetListOfFeatures(correction).IsSpecified() &&
      out.fShortEdgeFeed &&
      OptionValue(services, SettingIdentifier(FEAT_FEED_CORRECTION, FEAT_FEED_CORRECTION_MODE)) !=
          VAL_NO_FEED_CORRECTION)
    SetOption(services, deviceOrientation, fPortrait ? VAL_DEVICE_LANDSCAPE : VAL_DEVICE_PORTRAIT);
}

void ApplySides(const OutputFieldInputs& in) {
  if (in.pMapper == nullptr) return;
  const FeatureServices& services = *in.pServices;
  const int devmodeSides = static_cast<int>(in.pMapper->GetMsOptionFeatureValue(FEAT_MS_INTERNAL_SIDES_IMAGED));
  const int sides = OptionValue(services, SettingIdentifier(FEAT_SIDES));
  // The devmode wins over the job's setting when the two differ. A devmode value of 0 is not
  // written, and a job whose sides are unspecified is left that way.
  if (devmodeSides != sides && devmodeSides != 0 && sides != VAL_UNSPECIFIED)
    SetOption(services, SettingIdentifier(FEAT_SIDES), devmodeSides);
}

void ApplyFoldDimensions(const OutputFieldInputs& in) {
  const FeatureServices& services = *in.pServices;
  const SettingIdentifier mode(FEAT_JOB_TICKET, FEAT_FOLD, FEAT_FOLD_MODE);
  // Without a specified fold mode there is no telling which sizes are unused, so all of them stay.
  if (!IsSupported(services, SettingIdentifier(FEAT_JOB_TICKET, FEAT_FOLD)) || !IsSpecified(services, mode)) return;
  const int value = OptionValue(services, mode);
  // Mode 10316 keeps only size 1037 and clears 1035, 1036 and 1038; mode 10317 does the reverse
  // and clears 1037 alone. Other modes keep all four.
  if (value == VAL_FOLD_SINGLE_SIZE) {
    for (int size : {FEAT_FOLD_FIRST_SIZE, FEAT_FOLD_SECOND_SIZE, FEAT_FOLD_FOURTH_SIZE})
      Unspecify(services, SettingIdentifier(FEAT_JOB_TICKET, FEAT_FOLD, size));
  } else if (value == VAL_FOLD_THIRD_SIZE_UNUSED) {
    Unspecify(services, SettingIdentifier(FEAT_JOB_TICKET, FEAT_FOLD, FEAT_FOLD_THIRD_SIZE));
  }
}

}  // namespace qpifoutput
