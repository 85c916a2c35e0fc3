// The paper and orientation facts of a job that the rotation rules and the
// job ticket share: the job's paper size, its orientation after N-up and
// booklet, the feed edge and the envelope test.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/layout/LayoutRotationInputs.h"
#include "complugins/layout/LayoutWholeNumbers.h"
#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "platform/Devmode.h"
#include "platform/WinError.h"

using namespace layoutrotation;

namespace {

// The DeviceCapabilities indexes of the smallest and the largest paper
// extent (a packed point: width low, length high, tenths of a millimetre).
constexpr WORD DC_MINEXTENT = 4;
constexpr WORD DC_MAXEXTENT = 5;

// The extents taken without a printer, or when a query fails: the largest
// side 2970 and the smallest 1400 in both directions.
constexpr SHORT DEFAULT_LARGEST_SIDE = 2970;
constexpr SHORT DEFAULT_SMALLEST_SIDE = 1400;

// The families whose envelopes are never fed short edge first.
constexpr int ENVELOPE_LONG_EDGE_FAMILIES[] = {8431, 8433, 8434, 11159, 11298, 11322};

// The envelope sizes (width, length; tenths of a millimetre) and how close a
// paper must come to count as one.
struct EnvelopeSize {
  LONG width;
  LONG length;
};
constexpr EnvelopeSize ENVELOPE_SIZES[] = {{1620, 2290}, {2290, 3240}, {984, 1905}, {1048, 2413},
                                           {1100, 2200}, {1760, 2500}, {1200, 2350}};
constexpr LONG ENVELOPE_TOLERANCE = 10;

struct Extent {
  LONG x;
  LONG y;
};

DWORD PackExtent(SHORT x, SHORT y) {
  return static_cast<DWORD>(static_cast<WORD>(x)) | (static_cast<DWORD>(static_cast<WORD>(y)) << 16);
}

Extent UnpackExtent(DWORD packed) {
  return Extent{static_cast<SHORT>(static_cast<WORD>(packed & 0xFFFF)), static_cast<SHORT>(static_cast<WORD>(packed >> 16))};
}

// One extent from the printer's stored capabilities; the default when the
// query fails or the store does not hold it.
Extent QueryExtent(MSDeviceCapabilities& capabilities, HANDLE hPrinter, WORD wCapability, DWORD dwDefault) {
  DWORD dwResult = dwDefault;
  const HRESULT result = capabilities.GetCachedDeviceCapabilities(nullptr, hPrinter, nullptr, wCapability, nullptr,
                                                                  nullptr, nullptr, dwDefault, &dwResult);
  return UnpackExtent(FAILED(result) ? dwDefault : dwResult);
}

// A length of the data model in whole tenths of a millimetre, when it is a
// finite number that fits a signed 32-bit value.
bool ToTenthsOfMillimetre(const Dimension& length, LONG& tenths) {
  return layout::ToLong(length.GetDoubleValue(Dimension::UNITS_TENTHS_OF_MILLIMETER, 0, 0.5), tenths);
}

}  // namespace

ULONGLONG LayoutFeatureManager::PackPaperSize(LONG width, LONG length) {
  return static_cast<ULONGLONG>(static_cast<DWORD>(width)) | (static_cast<ULONGLONG>(static_cast<DWORD>(length)) << 32);
}

LONG LayoutFeatureManager::PaperWidthOf(ULONGLONG paper) { return static_cast<LONG>(static_cast<DWORD>(paper)); }

LONG LayoutFeatureManager::PaperLengthOf(ULONGLONG paper) { return static_cast<LONG>(static_cast<DWORD>(paper >> 32)); }

ULONGLONG LayoutFeatureManager::GetPaperSizeFromAttributeBytes(QDevmode& job, MsDevmodeValueMapper& mapper) {
  const bool fOverride = static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_JOB_TYPE)) != VAL_FAX_JOB &&
                         (static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_PAPER_SOURCE_KIND)) ==
                              VAL_OVERRIDE_MEDIA ||
                          static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_SHEET_KIND)) == VAL_SHEET_BOOKLET);
  if (fOverride) {
    AttributeBytesIndexedList overrideMedia;
    if (!job.GetCollectionFromAttributeBytes(FEAT_OVERRIDE_MEDIA, overrideMedia)) return PackPaperSize(0, 0);
    AttributeBytesIndexedList media;
    overrideMedia.GetCollection(FEAT_MEDIA_COL, media);
    Dimension width;
    Dimension length;
    LONG lWidth = 0;
    LONG lLength = 0;
    // A size that does not fit counts as absent.
    if (media.GetPaperSizeValues(FEAT_CUSTOM_PAPER_SIZE, width, length) && ToTenthsOfMillimetre(width, lWidth) &&
        ToTenthsOfMillimetre(length, lLength)) {
      return PackPaperSize(lWidth, lLength);
    }
  }
  return PackPaperSize(static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_WIDTH)),
                       static_cast<LONG>(mapper.GetMsIntegerFeatureValue(FEAT_MS_INTERNAL_PAPER_LENGTH)));
}

namespace {

// The orientation turned by two- and six-up and by booklet.
DWORD TurnedForLayout(DWORD eOrientation, DWORD eNup, bool fBooklet) {
  if (eNup != VAL_NUP_TWO && eNup != VAL_NUP_SIX && !fBooklet) return eOrientation;
  return eOrientation == VAL_PORTRAIT ? VAL_LANDSCAPE : VAL_PORTRAIT;
}

}  // namespace

DWORD LayoutFeatureManager::GetOrientation(QDevmode& job, MsDevmodeValueMapper& mapper) {
  return TurnedForLayout(mapper.GetMsOptionFeatureValue(FEAT_MS_ORIENTATION),
                         static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_NUP)),
                         job.GetBooleanValueFromAttributeBytes(FEAT_BOOKLET));
}

DWORD LayoutFeatureManager::GetEffectiveOrientation(const DEVMODEW* pPublicDevmode, FeatureServices& featureServices) {
  const DWORD eOrientation =
      pPublicDevmode == nullptr || pPublicDevmode->dmOrientation == DMORIENT_PORTRAIT ? VAL_PORTRAIT : VAL_LANDSCAPE;
  const DWORD eNup = static_cast<DWORD>(
      featureServices.GetOptionFeature(SettingIdentifier(static_cast<int>(FEAT_NUP))).GetValue().GetValueEnum());
  bool fBooklet = false;
  featureServices.GetBooleanFeature(SettingIdentifier(static_cast<int>(FEAT_BOOKLET))).GetValue(fBooklet);
  return TurnedForLayout(eOrientation, eNup, fBooklet);
}

bool LayoutFeatureManager::IsShortEdgeFeed(const ProductData& product, ULONGLONG paper, HANDLE hPrinter) {
  if (product.IsSEFOnlyProduct()) return true;
  const int family = product.GetControllerFamily(true);
  for (int envelopeFamily : ENVELOPE_LONG_EDGE_FAMILIES) {
    if (family == envelopeFamily && IsEnvelopeSize(paper)) return false;
  }

  const DWORD dwDefaultMax = PackExtent(DEFAULT_LARGEST_SIDE, DEFAULT_LARGEST_SIDE);
  const DWORD dwDefaultMin = PackExtent(DEFAULT_SMALLEST_SIDE, DEFAULT_SMALLEST_SIDE);
  Extent maximum = UnpackExtent(dwDefaultMax);
  Extent minimum = UnpackExtent(dwDefaultMin);
  if (hPrinter != nullptr) {
    MSDeviceCapabilities capabilities;
    maximum = QueryExtent(capabilities, hPrinter, DC_MAXEXTENT, dwDefaultMax);
    minimum = QueryExtent(capabilities, hPrinter, DC_MINEXTENT, dwDefaultMin);
  }

  // The device's sides in the paper's terms: with the largest length above
  // the largest width the device states the extents across.
  const bool fAcross = maximum.y > maximum.x;
  const LONG maxWidth = fAcross ? maximum.x : maximum.y;
  const LONG minLength = fAcross ? minimum.y : minimum.x;
  const LONG minWidth = fAcross ? minimum.x : minimum.y;
  const LONG width = PaperWidthOf(paper);
  const LONG length = PaperLengthOf(paper);
  return length > maxWidth || width < minWidth || length < minLength || width < minLength;
}

DWORD LayoutFeatureManager::GetFeedEdge(bool fShortEdgeFeed, QDevmode& job) {
  const DWORD eFeedEdge = static_cast<DWORD>(job.GetOptionValueFromAttributeBytes(FEAT_FEED_EDGE));
  if (eFeedEdge != VAL_NOT_SET) return eFeedEdge;
  return fShortEdgeFeed ? VAL_SHORT_EDGE_FIRST : VAL_LONG_EDGE_FIRST;
}

bool LayoutFeatureManager::IsEnvelopeSize(ULONGLONG paper) {
  const LONGLONG width = PaperWidthOf(paper);
  const LONGLONG length = PaperLengthOf(paper);
  for (const EnvelopeSize& envelope : ENVELOPE_SIZES) {
    if (std::llabs(width - envelope.width) < ENVELOPE_TOLERANCE &&
        std::llabs(length - envelope.length) < ENVELOPE_TOLERANCE)
      return true;
  }
  return false;
}
