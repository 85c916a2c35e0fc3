// The internal 180-degree rotation rules: the general entry and the rules of
// the controller families behind it, the rules of the job-ticket level
// devices, the N-up and booklet normalization and the right-to-left
// adjustment. The short-edge landscape normalization, which keeps state from
// page to page, is in LayoutSefLandscape.cpp.
#include <algorithm>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/layout/LayoutRotationInputs.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Coldra/PageSizeDictionary.h"
#include "outside/Fenlow/MediaUtilities.h"

using namespace layoutrotation;

namespace {

// The families of the Morvane rule, and those of the Tessal-or-Tolvar rule
// (8433 only without the job-ticket level).
constexpr int MORVANE_FAMILIES[] = {8431, 8434, 11159, 11298, 11322};

// Product codes of the Morvane rule's groups.
constexpr const char16_t* GROUP_A_PRODUCTS[] = {u"M147", u"M148"};
// Group B skips the envelope turn and, except for M152, the page-by-page normalization. M152
// stands in the list and alone because MorvaneRule tests both.
constexpr const char16_t* GROUP_B_PRODUCTS[] = {u"M146", u"M154", u"M151", u"M152"};
constexpr const char16_t* PRODUCT_M152 = u"M152";

// The placement kind handed to the media library for N-up pages.
constexpr int NUP_PLACEMENT = 5110;

// The list comes by reference so that it stays an array and std::begin and std::end know its
// length.
bool IsAnyOf(const CQString& code, const auto& list) {
  return std::any_of(std::begin(list), std::end(list), [&](const char16_t* item) { return code == item; });
}

DWORD Option(QDevmode& job, DWORD feature) { return static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(feature)); }

void TraceSefNormalization() {
  Q_TRACE(DebugMessageCategory::INFO, u"ROTATION: Rotate180 added for SEF Landscape normalization.");
}

}  // namespace

// Reads what the N-up and booklet rules need, which takes no printer handle. Both short-edge
// fields stay false here, so a rule that looks at the feed edge must start from
// ReadRotationInputs.
LayoutFeatureManager::RotationInputs LayoutFeatureManager::ReadLayoutInputs(const ProductData& product, QDevmode& job,
                                                                            MsDevmodeValueMapper& mapper) {
  RotationInputs in;
  in.family = product.GetControllerFamily(true);
  in.productCode = product.GetPrinterProductUniqueId();
  in.fJobTicketLevel = product.IsQCPTSupported();
  in.ullDriverType = mapper.GetMsDevmode().GetPdlBits();
  in.paper = GetPaperSizeFromAttributeBytes(job, mapper);
  in.eMsOrientation = mapper.GetMsOptionFeatureValue(FEAT_MS_ORIENTATION);
  in.eOrientation = GetOrientation(job, mapper);
  in.eNup = Option(job, FEAT_NUP);
  in.fBooklet = job.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET);
  in.eIntelligentRotation = Option(job, FEAT_INTELLIGENT_ROTATION);
  return in;
}

LayoutFeatureManager::RotationInputs LayoutFeatureManager::ReadRotationInputs(const ProductData& product,
                                                                              QDevmode& job,
                                                                              MsDevmodeValueMapper& mapper,
                                                                              HANDLE hPrinter) {
  RotationInputs in = ReadLayoutInputs(product, job, mapper);
  // The extents' answer is kept apart from fSef because AdjustForRightToLeft asks for the extents
  // alone, while the family rules also accept the job's feed edge setting.
  in.fShortEdgeByExtents = IsShortEdgeFeed(product, in.paper, hPrinter);
  in.fSef = in.fShortEdgeByExtents || Option(job, FEAT_FEED_EDGE) == VAL_SHORT_EDGE_FIRST;
  return in;
}

// --- The general entry

bool LayoutFeatureManager::IsInternalRotate180Needed(const ProductData& product, QDevmode& job,
                                                     MsDevmodeValueMapper& mapper, QOemPdev& pdev, HANDLE hPrinter,
                                                     bool fIncludeFirstPage) {
  // These early exits come before any rule runs, so such a page leaves the page-to-page rotation
  // state in pdev as it was.
  if (Option(job, FEAT_JOB_TYPE) == VAL_FAX_JOB) return false;
  if (pdev.GetItemNumber(QOEMPDEV_ITEM_WATERMARK_SIDE_JOB) != 0) return false;
  if ((mapper.GetMsDevmode().GetPdlBits() & DRIVER_POSTSCRIPT) != 0) {
    const DWORD eOutputFormat = mapper.GetMsOptionFeatureValue(FEAT_MS_PS_OUTPUT_FORMAT);
    if (eOutputFormat == VAL_EPS_OUTPUT || eOutputFormat == VAL_ARCHIVE_OUTPUT) return false;
  }

  const RotationInputs in = ReadRotationInputs(product, job, mapper, hPrinter);
  bool fRotate;
  if (std::find(std::begin(MORVANE_FAMILIES), std::end(MORVANE_FAMILIES), in.family) != std::end(MORVANE_FAMILIES)) {
    fRotate = MorvaneRule(in, job, mapper, pdev, fIncludeFirstPage);
  } else if (in.family == FAMILY_TESSAL || (in.family == FAMILY_TOLVAR && !in.fJobTicketLevel)) {
    fRotate = TessalOrTolvarRule(in, job);
  } else {
    // Any family not named above ends here, 8433 with the job-ticket level included.
    fRotate = ProductionRule(in, job, mapper, pdev);
  }
  // The false means that a right-to-left choice for whole groups of sizes forces the turn instead
  // of flipping it, and that only the first standard size found is compared.
  return AdjustForRightToLeft(fRotate, false, in, job);
}

// --- The family rules

bool LayoutFeatureManager::IsInternalRotate180NeededForProduction(const ProductData& product, QDevmode& job,
                                                                  MsDevmodeValueMapper& mapper, QOemPdev& pdev,
                                                                  HANDLE hPrinter, bool /*fIncludeFirstPage*/) {
  // Goes straight to the rule, as the two entries below do: the fax, watermark and output format
  // exits and the right-to-left adjustment belong to IsInternalRotate180Needed.
  return ProductionRule(ReadRotationInputs(product, job, mapper, hPrinter), job, mapper, pdev);
}

bool LayoutFeatureManager::IsInternalRotate180NeededForTessalOrTolvar(const ProductData& product, QDevmode& job,
                                                                      MsDevmodeValueMapper& mapper,
                                                                      QOemPdev& /*pdev*/, HANDLE hPrinter,
                                                                      bool /*fIncludeFirstPage*/) {
  return TessalOrTolvarRule(ReadRotationInputs(product, job, mapper, hPrinter), job);
}

bool LayoutFeatureManager::IsInternalRotate180NeededForMorvane(const ProductData& product, QDevmode& job,
                                                               MsDevmodeValueMapper& mapper, QOemPdev& pdev,
                                                               HANDLE hPrinter, bool fIncludeFirstPage) {
  return MorvaneRule(ReadRotationInputs(product, job, mapper, hPrinter), job, mapper, pdev, fIncludeFirstPage);
}

bool LayoutFeatureManager::ProductionRule(const RotationInputs& in, QDevmode& job, MsDevmodeValueMapper& mapper,
                                          QOemPdev& pdev) {
  bool fRotate = NupOrBookletTraced(in, mapper);
  // For a plain single page the normalization's answer replaces the N-up result instead of being
  // combined with it. The call also records this page's facts in pdev for the next page; asking
  // twice about the same page number does not flip the toggle twice.
  if (in.eIntelligentRotation == VAL_INTELLIGENT_ROTATION_OFF && in.eNup == VAL_NUP_ONE && !in.fBooklet)
    fRotate = IsRotate180NeededForSefLandscape(in.fSef, job, mapper, pdev);
  return fRotate;
}

// Works from the inputs alone, without page number or stored state, so equal settings give equal
// answers on each page. The N-up steps flip the result: a PCL two-up page with both orientations
// landscape, fed short edge first with feature 949 off, is set to true first and flipped back to
// false at the end.
bool LayoutFeatureManager::TessalOrTolvarRule(const RotationInputs& in, QDevmode& /*job*/) {
  bool fRotate = false;
  if (in.eIntelligentRotation == VAL_INTELLIGENT_ROTATION_OFF && in.fSef && in.eOrientation == VAL_LANDSCAPE) {
    fRotate = true;
    Q_TRACE(DebugMessageCategory::INFO,
            u"ROTATION: skipped Rotate180 for SEF Landscape normalization because Intelligent Rotation is off.");
  }
  if (in.eMsOrientation == VAL_PORTRAIT && in.IsNupTurn()) {
    // Portrait two-up or six-up: fed long edge first, only PostScript flips. Fed short edge first,
    // family 8433 flips for PostScript and any other family for PCL.
    if (!in.fSef) {
      if (in.IsPostScript()) fRotate = !fRotate;
    } else if (in.family == FAMILY_TOLVAR ? in.IsPostScript() : in.IsPcl()) {
      fRotate = !fRotate;
    }
  }
  if (in.eMsOrientation == VAL_LANDSCAPE && in.IsNupTurn() && in.IsPcl()) fRotate = !fRotate;
  return fRotate;
}

bool LayoutFeatureManager::MorvaneRule(const RotationInputs& in, QDevmode& job, MsDevmodeValueMapper& mapper,
                                       QOemPdev& pdev, bool fIncludeFirstPage) {
  bool fRotate = NupOrBookletTraced(in, mapper);
  // Unless feature 949 is off, only the N-up or booklet result counts. The normalization is not
  // called then, so its state in pdev does not move on either.
  if (in.eIntelligentRotation != VAL_INTELLIGENT_ROTATION_OFF) return fRotate;

  const bool fGroupB = IsAnyOf(in.productCode, GROUP_B_PRODUCTS);
  const bool fM152 = in.productCode == PRODUCT_M152;
  // M152 needs this call even where its answer is replaced further down: on page 1 it stores the
  // rotation state item and on later pages it updates m_fSefToggle, and both are read below.
  if ((!fGroupB || fM152) && in.eNup == VAL_NUP_ONE && !in.fBooklet)
    fRotate = IsRotate180NeededForSefLandscape(in.fSef, job, mapper, pdev);

  if (!fGroupB) {
    // Short-edge-fed envelopes come out upside down from the second page on
    // (the rotation query asks for the page to come, so from the first).
    const DWORD dwFirstTurnedPage = fIncludeFirstPage ? 1 : 2;
    // Flips on top of the normalization, so an envelope that was already turned goes back to
    // unturned. With fIncludeFirstPage false, page 1 fails 1 >= 2 and page 2 is the first to flip;
    // with true, page 1 passes.
    if (in.fSef && pdev.m_dwPageNumber >= dwFirstTurnedPage && !IsAnyOf(in.productCode, GROUP_A_PRODUCTS) &&
        in.family != FAMILY_MORVANE_NO_ENVELOPE_TURN && IsEnvelopeSize(in.paper))
      fRotate = !fRotate;
    return fRotate;
  }

  // Only group B gets this far. A page that is not both landscape and fed short edge first keeps
  // the result it has.
  if (!(in.fSef && in.eOrientation == VAL_LANDSCAPE)) return fRotate;
  // As fSef holds here, a feature 48 other than 5441 means that the paper's extents alone made
  // this a short-edge feed.
  if (fM152 && !in.fBooklet && !IsEnvelopeSize(in.paper) && Option(job, FEAT_FEED_EDGE) != VAL_SHORT_EDGE_FIRST) {
    TraceSefNormalization();
    DWORD dwFirstPageSef = 1;
    // The default is set again when the item cannot be read, so a missing state counts as a first
    // page fed short edge first.
    if (!pdev.GetItem(QOEMPDEV_ITEM_ROTATION_STATE, dwFirstPageSef)) dwFirstPageSef = 1;
    // This is the opposite of the final answer, since the return below inverts it. State 1 gives
    // true and so no turn; state 0 gives a turn only while the toggle is set.
    fRotate = dwFirstPageSef != 0 || !pdev.m_fSefToggle;
  }
  TraceSefNormalization();
  // Without the M152 step, fRotate is still the earlier result: a plain page (false) is turned,
  // and one already turned for N-up goes back to unturned.
  return !fRotate;
}

// --- The rules of the job-ticket level devices

bool LayoutFeatureManager::IsInternalRotate180NeededForKWRTDevices(const ProductData& product, QDevmode& job,
                                                                   MsDevmodeValueMapper& mapper, QOemPdev& pdev,
                                                                   HANDLE hPrinter, bool /*fIncludeFirstPage*/) {
  if (Option(job, FEAT_JOB_TYPE) == VAL_FAX_JOB) return false;
  const RotationInputs in = ReadRotationInputs(product, job, mapper, hPrinter);
  // The true makes right to left flip the result in every case and accept any of the standard
  // sizes found for the paper.
  return AdjustForRightToLeft(KwrtRule(in, job, mapper, pdev), true, in, job);
}

bool LayoutFeatureManager::KwrtRule(const RotationInputs& in, QDevmode& job, MsDevmodeValueMapper& mapper,
                                    QOemPdev& pdev) {
  bool fRotate = NupOrBookletTraced(in, mapper);
  if (in.eIntelligentRotation != VAL_INTELLIGENT_ROTATION_OFF) return fRotate;

  AttributeBytesIndexedList ticket;
  AttributeBytesIndexedList layout;
  bool fHeld = false;
  DWORD eLandscapeTurn = VAL_NOT_SET;
  // Collection 984 lies inside collection 209. If either is missing, fHeld stays false and the
  // page-by-page normalization decides below.
  if (job.GetCollectionFromAttributeBytes(FEAT_JOB_TICKET, ticket) && ticket.GetCollection(FEAT_KWRT_LAYOUT, layout))
    eLandscapeTurn = static_cast<DWORD>(layout.GetOptionValue(FEAT_KWRT_LANDSCAPE_TURN, &fHeld));
  // A setting held in the ticket takes the normalization's place whatever its value: one other
  // than 10319 leaves the N-up or booklet result alone, and the state in pdev is not updated.
  if (fHeld) {
    // Landscape pages are turned from the second page on; the rotation
    // query asks with the same threshold.
    if (eLandscapeTurn == VAL_KWRT_LANDSCAPE_TURN && in.eOrientation == VAL_LANDSCAPE && pdev.m_dwPageNumber >= 2)
      fRotate = !fRotate;
  } else if (in.eNup == VAL_NUP_ONE && !in.fBooklet) {
    fRotate = IsRotate180NeededForSefLandscape(in.fSef, job, mapper, pdev);
  }
  return fRotate;
}

// --- N-up and booklet

bool LayoutFeatureManager::IsRotate180NeededForNupOrBooklet(const ProductData& product, QDevmode& job,
                                                            MsDevmodeValueMapper& mapper) {
  // The layout inputs are enough because NupOrBooklet never looks at the feed edge. This entry
  // writes no trace, unlike the path the family rules take.
  return NupOrBooklet(ReadLayoutInputs(product, job, mapper), mapper);
}

// The drivers turn opposite orientations for N-up: PostScript turns portrait two-up and six-up,
// the others landscape. PostScript landscape turns only with the mirrored image setting, whatever
// the N-up value, so a single page can be turned here too.
bool LayoutFeatureManager::NupOrBooklet(const RotationInputs& in, MsDevmodeValueMapper& mapper) {
  bool fRotate;
  if (in.IsPostScript()) {
    fRotate = (in.eMsOrientation == VAL_PORTRAIT && in.IsNupTurn()) ||
              (in.eMsOrientation == VAL_LANDSCAPE &&
               mapper.GetMsOptionFeatureValue(FEAT_MS_PS_MIRRORED_IMAGE) == VAL_MIRRORED);
  } else {
    // Six-up turns the page only where the media library says the page
    // leaves its landscape orientation on this paper.
    const bool fSixUpTurned =
        in.eNup == VAL_NUP_SIX &&
        MediaUtilities::GetEffectiveOrientation(static_cast<int>(VAL_LANDSCAPE), static_cast<int>(VAL_NUP_SIX),
                                                NUP_PLACEMENT, PaperWidthOf(in.paper), PaperLengthOf(in.paper)) !=
            static_cast<int>(VAL_LANDSCAPE);
    // Portrait is never turned on this branch. Landscape two-up always is, and six-up only on
    // papers where the library's answer differs from landscape.
    fRotate = in.eMsOrientation == VAL_LANDSCAPE && (in.eNup == VAL_NUP_TWO || fSixUpTurned);
  }
  // A landscape booklet sets the turn and does not flip it, so a two-up booklet already turned
  // above stays turned. PCL needs the job-ticket level for this.
  if (in.fBooklet && in.eMsOrientation == VAL_LANDSCAPE && (in.IsPostScript() || (in.IsPcl() && in.fJobTicketLevel)))
    fRotate = true;
  return fRotate;
}

// The trace tells of this step only; the calling rule may still replace or flip the result.
bool LayoutFeatureManager::NupOrBookletTraced(const RotationInputs& in, MsDevmodeValueMapper& mapper) {
  const bool fRotate = NupOrBooklet(in, mapper);
  if (fRotate) Q_TRACE(DebugMessageCategory::INFO, u"ROTATION: Rotate180 added for N-Up or Booklet normalization.");
  return fRotate;
}

// --- Right to left

bool LayoutFeatureManager::AdjustForRightToLeft(bool fRotate, bool fInvert, const RotationInputs& in, QDevmode& job) {
  if (Option(job, FEAT_RIGHT_TO_LEFT) != VAL_RIGHT_TO_LEFT) return fRotate;
  const DWORD eChoice = Option(job, FEAT_RTL_ROTATION);
  // A choice tied to an orientation counts only for pages of that orientation: 10235 on a
  // landscape page gives false, and the result passes through unchanged. The same holds for a
  // choice that is none of the three.
  const bool fApplies = eChoice == VAL_RTL_ALWAYS || (eChoice == VAL_RTL_PORTRAIT && in.eOrientation == VAL_PORTRAIT) ||
                        (eChoice == VAL_RTL_LANDSCAPE && in.eOrientation == VAL_LANDSCAPE);

  CQString userDefinedName;
  bool fUserDefined = false;
  const DWORD ePageSize = static_cast<DWORD>(
      job.GetAttributeBytesIndexedList().GetOptionValueOrNewIdByAnyId(FEAT_RTL_PAGE_SIZE, userDefinedName, fUserDefined));

  // Value 6520 asks for the extents' answer, not fSef: a short edge set only through feature 48
  // does not count, and the value goes on to the size tests below.
  if (ePageSize == VAL_RTL_EVERY_SIZE || (ePageSize == VAL_RTL_SHORT_EDGE_SIZES && in.fShortEdgeByExtents)) {
    // For a page already turned by N-up, the general entry keeps it turned, while the KWRT rules
    // flip it back.
    if (fApplies) fRotate = fInvert ? !fRotate : true;
    return fRotate;
  }

  // The standard sizes of the paper's dimensions.
  const PageSizeDictionary dictionary(nullptr, true);
  const std::vector<PageSizeDictionaryEntry*> sizes = dictionary.GetPageSizeEntryRefs(
      Dimension(PaperWidthOf(in.paper), Dimension::UNITS_TENTHS_OF_MILLIMETER),
      Dimension(PaperLengthOf(in.paper), Dimension::UNITS_TENTHS_OF_MILLIMETER));
  // The test for an empty list must stay ahead of sizes.front(). Paper without a standard size, or
  // a value from 11349 up, goes on to the comparison by name.
  if (!sizes.empty() && ePageSize < VAL_FIRST_USER_PAGE_SIZE) {
    const auto isChosen = [&](const PageSizeDictionaryEntry* entry) {
      return static_cast<DWORD>(entry->GetValueId().GetValueEnum()) == ePageSize;
    };
    // The general entry takes the first size found; the KWRT rules any.
    const bool fChosen = fInvert ? std::any_of(sizes.begin(), sizes.end(), isChosen) : isChosen(sizes.front());
    // Here both callers flip, unlike the whole-group choices above, where the general entry forces
    // true.
    if (fApplies && fChosen) fRotate = !fRotate;
    return fRotate;
  }

  // A user-defined size, known by the name of the job's override paper.
  if (fUserDefined) {
    AttributeBytesIndexedList overrideMedia;
    AttributeBytesIndexedList media;
    CQString overrideName;
    bool fNamed = false;
    // The name lies in feature 168 of collection 210 inside collection 477. If a collection is
    // missing, fNamed stays false and the result is returned unchanged.
    if (job.GetCollectionFromAttributeBytes(FEAT_OVERRIDE_MEDIA, overrideMedia) &&
        overrideMedia.GetCollection(FEAT_MEDIA_COL, media))
      media.GetOptionValueOrNewId(FEAT_PAGE_SIZE, overrideName, &fNamed);
    if (fNamed && userDefinedName.Compare(overrideName) == 0 && fApplies) fRotate = !fRotate;
  }
  return fRotate;
}
