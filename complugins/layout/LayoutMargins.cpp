// The margins look-ups: the four margins of a paper for the PostScript path,
// the printable area and its origin in device pixels for the PCL path, and
// the PCL path's default margins. The tables come from the margins file
// (LayoutMarginsFile.cpp), read again at every call.
#include <cstdint>
#include <vector>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/layout/LayoutWholeNumbers.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/Devmode.h"

namespace {

// The device's margin settings, in the device margin unit.
constexpr LONG FEATURE_LEFT_MARGIN = 422;
constexpr LONG FEATURE_RIGHT_MARGIN = 423;
constexpr LONG FEATURE_TOP_MARGIN = 424;
constexpr LONG FEATURE_BOTTOM_MARGIN = 425;

// The paper code whose B5-sized paper takes the largest margins.
constexpr int PAPER_CODE_B5_LARGEST_MARGINS = 34;
// B5-sized: 499 by 709 points.
constexpr double B5_WIDTH_POINTS = 499;
constexpr double B5_LENGTH_POINTS = 709;

// The controller family whose PCL6 drivers take the wider default margin.
constexpr int CONTROLLER_FAMILY_LOW_END = 11322;
constexpr double DEFAULT_MARGIN_INCHES_NARROW = 0.16;
constexpr double DEFAULT_MARGIN_INCHES_WIDE = 0.25;

enum class Preference { First, Largest, Smallest };

bool SameInMillimetres(const Dimension& a, const Dimension& b) {
  return Dimension::IsEquivalent(a, b, Dimension::UNITS_MILLIMETERS, 0, layout::ROUND_TO_NEAREST);
}

// Which entry wins among those of the paper's size: a B5-sized paper of
// paper code 34 the one with the largest margins, any other B5-sized paper
// the one with the smallest, every other paper the first.
Preference PreferenceFor(const Dimension& width, const Dimension& length, int paperSize) {
  const bool b5Sized = SameInMillimetres(width, Dimension(B5_WIDTH_POINTS, Dimension::UNITS_POINTS)) &&
                       SameInMillimetres(length, Dimension(B5_LENGTH_POINTS, Dimension::UNITS_POINTS));
  if (!b5Sized) return Preference::First;
  return paperSize == PAPER_CODE_B5_LARGEST_MARGINS ? Preference::Largest : Preference::Smallest;
}

// The entry of the paper's size (null when there is none). Under a
// preference a later match replaces the kept one only when its margin sum
// is strictly larger (smaller), so equal sums keep the earlier line. Sums
// are taken in 64 bits: four 32-bit margins may not fit 32.
template <typename Entry, typename MarginSum>
const Entry* MatchPaper(const std::vector<Entry>& entries, const Dimension& width, const Dimension& length,
                        int paperSize, MarginSum marginSum) {
  const Preference preference = PreferenceFor(width, length, paperSize);
  const Entry* kept = nullptr;
  for (const Entry& entry : entries) {
    if (!SameInMillimetres(Dimension(entry.width, Dimension::UNITS_MICROMETERS), width) ||
        !SameInMillimetres(Dimension(entry.length, Dimension::UNITS_MICROMETERS), length)) {
      continue;
    }
    if (preference == Preference::First) return &entry;
    if (kept == nullptr || (preference == Preference::Largest && marginSum(entry) > marginSum(*kept)) ||
        (preference == Preference::Smallest && marginSum(entry) < marginSum(*kept))) {
      kept = &entry;
    }
  }
  return kept;
}

std::int64_t MarginSum(const PostScriptMarginsEntry& e) {
  return std::int64_t{e.left} + e.top + e.right + e.bottom;
}

// A PCL entry's sum is that of its four origin values.
std::int64_t OriginSum(const UnidrvPrintableAreaEntry& e) {
  return std::int64_t{e.originXPortrait} + e.originYPortrait + e.originYLandscape + e.originXLandscape;
}

// A whole length converted to another unit, rounded (the result stops at
// the ends of the 32-bit range).
LONG Convert(LONG value, int fromUnit, int toUnit) {
  return Dimension(value, fromUnit).GetValue(toUnit).GetLongValue(layout::ROUND_TO_NEAREST);
}

// Micrometres as device pixels at a resolution, when the result fits a
// 32-bit integer.
bool ToPixels(LONG micrometres, int dpi, LONG& pixels) {
  const double value =
      Dimension(micrometres, Dimension::UNITS_MICROMETERS).GetValue(Dimension::UNITS_INCHES).GetDoubleValue() * dpi;
  return layout::RoundToLong(value, layout::ROUND_TO_NEAREST, pixels);
}

// The entry's printable area and origin in device pixels at the devmode's
// resolution and orientation; false, changing nothing, when a value does
// not fit.
bool EntryInPixels(const UnidrvPrintableAreaEntry& entry, const DEVMODEW& devmode, POINT& origin, SIZE& size) {
  const int xDpi = devmode.dmPrintQuality;
  const int yDpi = devmode.dmYResolution;
  const bool portrait = devmode.dmOrientation == DMORIENT_PORTRAIT;
  POINT o{};
  SIZE s{};
  const bool fits =
      portrait ? ToPixels(entry.areaWidthPortrait, xDpi, s.cx) && ToPixels(entry.areaLengthPortrait, yDpi, s.cy) &&
                     ToPixels(entry.originXPortrait, xDpi, o.x) && ToPixels(entry.originYPortrait, yDpi, o.y)
               : ToPixels(entry.areaWidthLandscape, xDpi, s.cx) && ToPixels(entry.areaLengthLandscape, yDpi, s.cy) &&
                     ToPixels(entry.originXLandscape, xDpi, o.x) && ToPixels(entry.originYLandscape, yDpi, o.y);
  if (!fits) return false;
  origin = o;
  size = s;
  return true;
}

}  // namespace

void LayoutFeatureManager::GetMarginsForPaper(const ProductData& productData, HANDLE hPrinter, int paperSize,
                                              const RECT& paper, RECT& margins, int unit) {
  CQString path;
  productData.GetPath(ProductData::PATH_MARGINS_FILE, path);
  const std::vector<PostScriptMarginsEntry> entries = ReadPostScriptMargins(path);
  const Dimension width(paper.right, Dimension::UNITS_MICROMETERS);
  const Dimension length(paper.bottom, Dimension::UNITS_MICROMETERS);
  if (const PostScriptMarginsEntry* entry = MatchPaper(entries, width, length, paperSize, MarginSum)) {
    margins.left = Convert(entry->left, Dimension::UNITS_MICROMETERS, unit);
    margins.top = Convert(entry->top, Dimension::UNITS_MICROMETERS, unit);
    margins.right = Convert(entry->right, Dimension::UNITS_MICROMETERS, unit);
    margins.bottom = Convert(entry->bottom, Dimension::UNITS_MICROMETERS, unit);
    return;
  }
  DeviceSettingsManager deviceSettings(hPrinter);
  const auto setting = [&](LONG feature) {
    return Convert(deviceSettings.GetIntegerValueFromAttributeBytes(feature), Dimension::UNITS_DEVICE_MARGIN, unit);
  };
  margins.left = setting(FEATURE_LEFT_MARGIN);
  margins.top = setting(FEATURE_TOP_MARGIN);
  margins.right = setting(FEATURE_RIGHT_MARGIN);
  margins.bottom = setting(FEATURE_BOTTOM_MARGIN);
}

int LayoutFeatureManager::GetUnidrvPaperSizeData(const ProductData& productData, HANDLE /*hPrinter*/,
                                                 ULONGLONG driverType, const DEVMODEW& devmode, POINT& origin,
                                                 SIZE& size, bool* pFound) {
  if (pFound != nullptr) *pFound = false;
  CQString section;
  if (driverType & MS_DRIVER_PDL_PCL5) {
    section = u"PCL5";
  } else if (driverType & MS_DRIVER_PDL_PCL6) {
    section = u"PCL6";
  } else {
    Q_UNREACHABLE(u"Unknown PDL in GetUnidrvPaperSizeData");
    section = u"OTHER";
  }
  CQString path;
  productData.GetPath(ProductData::PATH_MARGINS_FILE, path);
  const std::vector<UnidrvPrintableAreaEntry> entries = ReadUnidrvPrintableArea(section, path);
  if (!entries.empty()) {
    const Dimension width(devmode.dmPaperWidth, Dimension::UNITS_TENTHS_OF_MILLIMETER);
    const Dimension length(devmode.dmPaperLength, Dimension::UNITS_TENTHS_OF_MILLIMETER);
    const UnidrvPrintableAreaEntry* entry = MatchPaper(entries, width, length, devmode.dmPaperSize, OriginSum);
    // An area that does not fit in pixels counts as no entry.
    if (entry != nullptr && EntryInPixels(*entry, devmode, origin, size)) {
      if (pFound != nullptr) *pFound = true;
      return 1;
    }
  }
  return ApplyDefaultUnidrvMargins(productData, devmode, driverType, origin, size);
}

int LayoutFeatureManager::ApplyDefaultUnidrvMargins(const ProductData& productData, const DEVMODEW& devmode,
                                                    ULONGLONG driverType, POINT& origin, SIZE& size) {
  double inches = 0;
  if (productData.DoesPCLSupport4MMMargins()) {
    inches = DEFAULT_MARGIN_INCHES_NARROW;
  } else if (driverType & MS_DRIVER_PDL_PCL5) {
    inches = DEFAULT_MARGIN_INCHES_WIDE;
  } else if (driverType & MS_DRIVER_PDL_PCL6) {
    inches = productData.GetControllerFamily() == CONTROLLER_FAMILY_LOW_END ? DEFAULT_MARGIN_INCHES_WIDE
                                                                            : DEFAULT_MARGIN_INCHES_NARROW;
  } else {
    return 0;
  }
  origin.x = Number(inches * devmode.dmPrintQuality).GetLongValue(layout::ROUND_TO_NEAREST);
  origin.y = Number(inches * devmode.dmYResolution).GetLongValue(layout::ROUND_TO_NEAREST);
  size.cx -= 2 * origin.x;
  size.cy -= 2 * origin.y;
  return 1;
}
