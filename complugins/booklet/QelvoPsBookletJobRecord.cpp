// The booklet engine's job record, filled from the job's settings, its
// public devmode, its per-PDEV items and the model's margins.
#include <algorithm>

#include "complugins/booklet/BookletRespoolServices.h"
#include "complugins/booklet/QelvoPsBookletVerticalFeature.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/Devmode.h"

namespace {

constexpr AttributeBytesFeatureId FEAT_JOB_TYPE = 36;
constexpr AttributeBytesFeatureId FEAT_BOOKLET_FLIP = 51;
constexpr AttributeBytesFeatureId FEAT_MEDIA_SIZE = 164;  // in collection 210
constexpr AttributeBytesFeatureId FEAT_MEDIA_COL = 210;
constexpr AttributeBytesFeatureId FEAT_NUP_BORDERS = 217;
constexpr AttributeBytesFeatureId FEAT_BOOKLET_GUTTER = 312;  // micrometres
constexpr AttributeBytesFeatureId FEAT_BOOKLET_CREEP = 313;   // micrometres
constexpr AttributeBytesFeatureId FEAT_EFFECTIVE_COL = 477;
constexpr AttributeBytesFeatureId FEAT_BOOKLET_MARGINS = 813;
constexpr AttributeBytesFeatureId FEAT_RIGHT_TO_LEFT = 950;
// Of the device's installed options (collection 926).
constexpr AttributeBytesFeatureId DEVICE_COLLATION = 267;

// Handled like VAL_STANDARD_MARGINS when the margins are chosen.
constexpr LONG VAL_UNSPECIFIED = 5001;
constexpr LONG VAL_STANDARD_MARGINS = 8010;
constexpr LONG VAL_NO_MARGINS = 8011;
constexpr LONG VAL_FLIP = 5461;
constexpr LONG VAL_NUP_MARGIN_PATCH = 7610;
constexpr LONG VAL_JOB_TYPE_NORMAL = 7890;
constexpr LONG VAL_DEVICE_COLLATES = 8313;
constexpr LONG VAL_RIGHT_TO_LEFT = 10240;

constexpr WORD PROCSET_RESOURCE_ID = 106;
constexpr DWORD OUTLINE_BORDERS = 2;
constexpr DWORD PAGELETS_PER_SIDE = 2;
constexpr DWORD ECO_PAGELETS_PER_SIDE = 2;
constexpr LONG ECO_THRESHOLD_SIMPLEX = 2;
constexpr LONG ECO_THRESHOLD_DUPLEX = 3;
constexpr SHORT DUPLEX_SIMPLEX = 1;

// Rounding to the nearest whole unit, an exact half going down.
constexpr double ROUND_TO_NEAREST = 0.499999;

// Without this, a negative length would turn into a huge unsigned one.
DWORD NotNegative(LONG value) { return value > 0 ? static_cast<DWORD>(value) : 0; }

// A length of the devmode (tenths of a millimetre) in whole points.
DWORD DevmodeLengthInPoints(SHORT tenths) { return NotNegative((LONG{tenths} * 72 + 127) / 254); }

DWORD InUnit(const Dimension& length, int unit) {
  return NotNegative(length.GetValue(unit).GetLongValue(ROUND_TO_NEAREST));
}

// The paper chosen as output paper for a booklet fitted to it: the media
// size of the job's effective media; false when any part of it is missing.
bool ChosenOutputPaper(QDevmode& job, Dimension& width, Dimension& height) {
  // Each look-up searches the collection found by the one before, 477, then 210, then 164, so the
  // chain stops at the first that is missing.
  AttributeBytesIndexedList effective;
  AttributeBytesIndexedList media;
  return job.GetCollectionFromAttributeBytes(FEAT_EFFECTIVE_COL, effective) &&
         effective.GetCollection(FEAT_MEDIA_COL, media) && media.GetPaperSizeValues(FEAT_MEDIA_SIZE, width, height);
}

// Whether the engine repeats the pages for each copy: the model asks the
// driver to collate, the job is a normal print and the device does not
// collate itself.
bool DriverCollates(const ProductData& productData, QDevmode& job, HANDLE hPrinter) {
  // The cheap tests come first, so the device's settings are opened only for a normal print on a
  // model that needs the driver to collate.
  if (!productData.IsModelRequireDriverCollation()) return false;
  if (job.GetOptionValueFromAttributeBytes(FEAT_JOB_TYPE) != VAL_JOB_TYPE_NORMAL) return false;
  DeviceSettingsManager deviceSettings(hPrinter);
  AttributeBytesIndexedList options;
  deviceSettings.GetCollectionFromAttributeBytes(DeviceSettingsManager::DEVICE_SETTINGS_COLLECTION, options);
  // Only this one value turns the engine's repeating off; any other result leaves it on.
  return options.GetOptionValue(DEVICE_COLLATION) != VAL_DEVICE_COLLATES;
}

}  // namespace

void QelvoPsBookletVerticalFeature::FillJobRecord(const ProductData& productData, PDEVOBJ pdevobj, QOemPdev& pdev,
                                                  BookletRespoolServices& services, BookletJobRecord& record) {
  // Clears everything, the file paths included, so the caller must set inputPath and outputPath
  // after this call. The public devmode must not be null; the caller checks that first.
  record = BookletJobRecord{};
  QDevmode job(pdevobj->pPublicDM);
  const DEVMODEW& devmode = *pdevobj->pPublicDM;
  const HANDLE hPrinter = pdevobj->hPrinter;
  const DWORD bookletMode = pdev.GetItemNumber(QOEMPDEV_ITEM_BOOKLET_MODE);
  const DWORD eco2Up = pdev.GetItemNumber(QOEMPDEV_ITEM_VARIZ_2UP);

  record.moduleHandle = services.ProcsetModule();
  record.procsetResourceId = PROCSET_RESOURCE_ID;
  // The devmode field is signed. Going through WORD stops sign extension, so -1 becomes 65535 and
  // not 4294967295; copies is treated the same way.
  record.duplexMode = static_cast<DWORD>(static_cast<WORD>(devmode.dmDuplex));
  record.isBooklet = bookletMode != 0;
  // Booklet mode wins when both items are set, so the two flags are never true together.
  record.isZozuzNup = eco2Up != 0 && bookletMode == 0;
  record.copies = static_cast<DWORD>(static_cast<WORD>(devmode.dmCopies));
  record.useDocumentPageSize = TRUE;
  // Adding 127, half of 254, rounds to the nearest point: 2100 tenths of a millimetre give (151200
  // + 127) / 254 = 595. These sizes stand unless a chosen output paper replaces them below.
  record.sheetWidth = DevmodeLengthInPoints(devmode.dmPaperWidth);
  record.sheetHeight = DevmodeLengthInPoints(devmode.dmPaperLength);
  // Stored as 1 or 0 because the sheet's set-up call prints it as a number.
  record.isCustomSize = services.IsCustomPageSize(hPrinter, job) ? 1 : 0;
  record.flipRotation = job.GetOptionValueFromAttributeBytes(FEAT_BOOKLET_FLIP) == VAL_FLIP;
  record.outlineStyle = job.GetOptionValueFromAttributeBytes(FEAT_NUP_BORDERS) == VAL_NUP_MARGIN_PATCH ? OUTLINE_BORDERS : 0;
  // True when the item is 0, that is, when no internal rotation is recorded; the set-up call
  // writes it as the word true or false.
  record.rotate180 = pdev.GetItemNumber(QOEMPDEV_ITEM_INTERNAL_ROTATION_APPLIED) == 0;
  record.rotatePagelets180 = FALSE;
  record.pageletsPerSide = PAGELETS_PER_SIDE;
  // Tests for exactly 1, while isZozuzNup accepts any value but 0. The threshold is 2 for simplex
  // and 3 for every other duplex value.
  if (eco2Up == 1) {
    record.zozuzPageletsPerSide = ECO_PAGELETS_PER_SIDE;
    record.zozuzThreshold = devmode.dmDuplex == DUPLEX_SIMPLEX ? ECO_THRESHOLD_SIMPLEX : ECO_THRESHOLD_DUPLEX;
  } else {
    record.zozuzPageletsPerSide = 1;
    record.zozuzThreshold = 0;
  }
  record.driverCollates = DriverCollates(productData, job, hPrinter);
  record.rightToLeft = job.GetOptionValueFromAttributeBytes(FEAT_RIGHT_TO_LEFT) == VAL_RIGHT_TO_LEFT;

  // A booklet fitted to a chosen output paper is imposed on that paper.
  if (bookletMode == LayoutFeatureManager::BOOKLET_MODE_2) {
    Dimension width;
    Dimension height;
    const bool fFitToSpecified = ChosenOutputPaper(job, width, height);
    // The assertion's result is also the condition: if the paper is missing, the sheet keeps the
    // devmode's size and useDocumentPageSize stays TRUE.
    if (Q_ASSERT(fFitToSpecified, u"FEAT_EFFECTIVE_COL/FEAT_MEDIA_COL/FEAT_MEDIA_SIZE was unspecified. This should "
                                  u"never be the case when fitting to a new Output Paper Size!")) {
      record.useDocumentPageSize = FALSE;
      record.sheetWidth = InUnit(width, Dimension::UNITS_POINTS);
      record.sheetHeight = InUnit(height, Dimension::UNITS_POINTS);
    }
  }

  const LONG marginsChoice = job.GetOptionValueFromAttributeBytes(FEAT_BOOKLET_MARGINS);
  if (marginsChoice == VAL_UNSPECIFIED || marginsChoice == VAL_STANDARD_MARGINS) {
    // Tenths of a millimetre times 100 are micrometres, so 2100 becomes 210000. The margins come
    // back in points, the unit asked for in the call.
    const RECT paper{0, 0, LONG{devmode.dmPaperWidth} * 100, LONG{devmode.dmPaperLength} * 100};
    RECT margins{};
    LayoutFeatureManager::GetMarginsForPaper(productData, hPrinter, devmode.dmPaperSize, paper, margins,
                                             Dimension::UNITS_POINTS);
    // One value serves both opposite edges, so the larger is taken: left 12 and right 18 give 18,
    // which clears the unprintable strip on either side.
    record.marginX = NotNegative(std::max(margins.left, margins.right));
    record.marginY = NotNegative(std::max(margins.top, margins.bottom));
  } else if (marginsChoice != VAL_NO_MARGINS) {
    Q_UNREACHABLE(u"The case statement for margins in QelvoPsBookletVerticalFeature may need to be updated.  The "
                  u"margins value, %u, is not currently recognized.",
                  static_cast<unsigned>(marginsChoice));
  }

  // The gutter must be worked out after the margins, since its default is twice marginY: 12 gives
  // 24, and a job without margins gets 0. A set value is converted, so 5000 micrometres become 14
  // points. Both the read flag and the specified test must hold before the job's own value is
  // used.
  bool fGutterGiven = false;
  const LONG gutter = job.GetIntegerValueFromAttributeBytes(FEAT_BOOKLET_GUTTER, &fGutterGiven);
  record.gutter = fGutterGiven && job.IsSpecifiedInAttributeBytes(FEAT_BOOKLET_GUTTER)
                      ? InUnit(Dimension(gutter, Dimension::UNITS_MICROMETERS), Dimension::UNITS_POINTS)
                      : 2 * record.marginY;
  // Kept in tenths of a point because creep per sheet is often below one point: 100 micrometres
  // are about 0.28 point, which would round to 0 in points but is 3 here. CreepFor divides by 10
  // only after multiplying by the sheets, so 11 sheets give 10 * 3 / 10 = 3 points in total. An
  // unset creep is 0, which turns the shift off.
  bool fCreepGiven = false;
  const LONG creep = job.GetIntegerValueFromAttributeBytes(FEAT_BOOKLET_CREEP, &fCreepGiven);
  record.creepPerSheet = fCreepGiven && job.IsSpecifiedInAttributeBytes(FEAT_BOOKLET_CREEP)
                             ? InUnit(Dimension(creep, Dimension::UNITS_MICROMETERS), Dimension::UNITS_TENTHS_OF_POINT)
                             : 0;
}
