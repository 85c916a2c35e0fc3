/*
 * Turns the job's fit-to-page settings into one PostScript call and writes it to the spooler. The
 * handler collects target sheet, scale, placement and custom-size flag in an InitValues, whose
 * defaults stand wherever a setting is missing. The helpers do the conversions: TargetPaper digs
 * the size out of nested collections, TargetSideInPoints limits and rounds each side,
 * PlacementCode looks up the position, and InitLine formats the result.
 */
#include "complugins/renps/fittopage/QelvoPsFitToNewPaperSize.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/QelvoAssert.h"

namespace {

constexpr AttributeBytesFeatureId FEAT_SCALING_FIT_TO = 160;
constexpr AttributeBytesFeatureId FEAT_FIT_PLACEMENT = 161;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 164;
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_FIT_FORCE = 219;
constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;

constexpr LONG VAL_FIT_SCALE_100 = 7261;
constexpr LONG VAL_MANUAL_SCALE = 7262;
constexpr DWORD VAL_PORTRAIT = 5010;

// Rounding to the nearest whole unit, an exact half going down.
constexpr double ROUND_TO_NEAREST = 0.499999;
// The largest sheet side the procedure set is asked to lay out: 200 inches.
constexpr double MAX_TARGET_POINTS = 14400.0;

// Pairs one value of the placement feature with its code for portrait and its code for every other
// orientation.
struct PlacementRow {
  LONG value;
  int portrait;
  int otherwise;
};
constexpr std::array<PlacementRow, 8> kPlacements{{
    {7461, 4, 8},
    {7462, 7, 9},
    {7463, 3, 1},
    {7464, 6, 2},
    {7465, 9, 3},
    {7466, 2, 4},
    {7467, 5, 5},
    {7468, 8, 6},
}};
// Answers for a placement value that no row lists: 1 for portrait, 7 otherwise. Its own value
// field is not compared.
constexpr PlacementRow kOtherPlacement{0, 1, 7};

// The target sheet of the job's effective media; false when a collection
// or the size is missing.
bool TargetPaper(QDevmode& job, Dimension& width, Dimension& length) {
  // The size sits two collections deep, and each lookup needs the result of the one before, so the
  // chain stops at the first that fails.
  AttributeBytesIndexedList effective;
  AttributeBytesIndexedList media;
  return job.GetCollectionFromAttributeBytes(FEAT_EFFECTIVE_COL, effective) &&
         effective.GetCollection(FEAT_MEDIA_COL, media) && media.GetPaperSizeValues(FEAT_MEDIA_SIZE, width, length);
}

bool IsCustomPageSize(HANDLE hPrinter, QDevmode& job) {
  CurrentPageSizeInfo info;
  QPSInsertionCode::GetCurrentPageSizeInfo(hPrinter, job, info);
  return info.IsCustomSize();
}

}  // namespace

// Starts from the fallback row and replaces it on a match. For example, 7462 gives 7 with
// orientation 5010 and 9 with another, while an unlisted value gives 1 or 7.
int QelvoPsFitToNewPaperSize::PlacementCode(LONG placementValue, DWORD orientation) {
  PlacementRow row = kOtherPlacement;
  for (const PlacementRow& candidate : kPlacements) {
    if (candidate.value == placementValue) row = candidate;
  }
  return orientation == VAL_PORTRAIT ? row.portrait : row.otherwise;
}

int QelvoPsFitToNewPaperSize::TargetSideInPoints(double points) {
  // Checked before rounding, so that no huge or undefined number reaches
  // the integer conversion or the printer.
  if (!std::isfinite(points) || points < 1.0 || points > MAX_TARGET_POINTS) return -1;
  // 612.5 becomes 612 and 612.6 becomes 613. As the limits apply to the unrounded number, 0.9 and
  // 14400.2 both answer -1 although they would round into the range.
  return Number(points).GetIntValue(ROUND_TO_NEAREST);
}

// The "where ... if" guard makes the line do nothing in a printer that has no QlvQuFtpInit
// defined. Default values print as "-1 -1 0 0 0 0 0 false false false -1 1". Even with eleven
// characters for every number the text stays below 200 characters, so the buffer holds it whole.
std::string QelvoPsFitToNewPaperSize::InitLine(const InitValues& values) {
  std::array<char, 256> buffer{};
  const int length = std::snprintf(
      buffer.data(), buffer.size(),
      "%%%%QLVFitToPageInit\r\n/QlvQuFtpInit where {pop %d %d %d %d %d %d %d %s %s %s %d %d QlvQuFtpInit} if\r\n",
      values.targetWidth, values.targetLength, values.customSize, 0, 0, 0, 0, "false", "false", "false",
      values.scale, values.placement);
  // A formatting failure gives an empty string, on which the handler writes nothing.
  if (length < 0) return std::string();
  return std::string(buffer.data());
}

void QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(IPrintOemDriverPS* pOEMHelp, PDEVOBJ pdevobj,
                                                          QOemPdevPs& pdev, MsFeatureManager& mapper) {
  if (pdev.GetItemNumber(QOEMPDEV_ITEM_FIT_TO_PAGE_ACTIVE) != 1) return;
  QDevmode job = QDevmode::QDevmodeWithCachingInPdev(pdevobj, &pdev);
  const LONG eFitForceMode = job.GetOptionValueFromAttributeBytes(FEAT_FIT_FORCE);

  InitValues values;
  Dimension width;
  Dimension length;
  bool fSpecified = TargetPaper(job, width, length);
  const DWORD orientation = LayoutFeatureManager::GetOrientation(job, mapper);
  if (fSpecified) {
    values.targetWidth = TargetSideInPoints(width.GetValue(Dimension::UNITS_POINTS).GetDoubleValue());
    values.targetLength = TargetSideInPoints(length.GetValue(Dimension::UNITS_POINTS).GetDoubleValue());
    // The two sides count only as a pair: a sheet of 612 by 20000 points is passed on as -1 by -1,
    // not as 612 by -1.
    if (values.targetWidth < 0 || values.targetLength < 0) {
      fSpecified = false;
      values.targetWidth = -1;
      values.targetLength = -1;
    }
  }

  // Only the manual mode takes a percentage from the job, and it does so with or without a target
  // sheet. When no percentage is found, values.scale keeps its default of -1.
  if (eFitForceMode == VAL_MANUAL_SCALE) {
    bool fScaleFound = false;
    const LONG scale = job.GetIntegerValueFromAttributeBytes(FEAT_SCALING_FIT_TO, &fScaleFound);
    if (fScaleFound) {
      values.scale = static_cast<int>(scale);
    } else {
      Q_UNREACHABLE(
          u"QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(): FEAT_FIT_FORCE == VAL_MANUAL_SCALE, but the "
          u"scaling factor, FEAT_SCALING_FIT_TO is unspecified.  This should never occur.");
    }
  } else {
    if (!fSpecified) {
      // The condition is already known to be false in this branch; it is there for the text of the
      // report.
      Q_ASSERT(eFitForceMode == VAL_MANUAL_SCALE,
               u"QelvoPsFitToNewPaperSize::Handle_PSINJECT_BEGINSETUP(): FEAT_EFFECTIVE_COL/FEAT_MEDIA_COL/"
               u"FEAT_MEDIA_SIZE is unspecified, but FEAT_FIT_FORCE != VAL_MANUAL_SCALE. This should never occur.");
    }
    // Mode 7261 prints at 100 percent; each remaining mode leaves the scale to the printer with
    // -1.
    values.scale = eFitForceMode == VAL_FIT_SCALE_100 ? 100 : -1;
  }

  values.placement = PlacementCode(job.GetOptionValueFromAttributeBytes(FEAT_FIT_PLACEMENT), orientation);
  values.customSize = IsCustomPageSize(pdevobj->hPrinter, job) ? 1 : 0;

  const std::string line = InitLine(values);
  if (pOEMHelp == nullptr || line.empty()) return;
  DWORD written = 0;
  // The cast only satisfies the parameter's type. The size leaves out the terminating zero, so no
  // stray byte enters the PostScript stream.
  pOEMHelp->DrvWriteSpoolBuf(pdevobj, const_cast<char*>(line.data()), static_cast<DWORD>(line.size()), &written);
}
