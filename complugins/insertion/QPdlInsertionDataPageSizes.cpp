// The page sizes that applications announce in their own PostScript, kept
// per page, and their use as the job's custom paper size.
#include <algorithm>
#include <cmath>

#include "complugins/insertion/QPdlInsertionData.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"

namespace {

// The devmode's paper size for a custom size (DMPAPER_USER) and the data
// model's custom page-size value.
constexpr DWORD MS_PAPER_SIZE_CUSTOM = 256;
constexpr DWORD PAGE_SIZE_VALUE_CUSTOM = 25007;
// The devmode's paper fields: signed 16-bit, tenths of a millimetre.
constexpr int DEVMODE_PAPER_FIELD_MAX = 32767;
constexpr double HALF_DOWN = 0.499999;

// The length in the devmode's unit, rounded to the nearest tenth of a
// millimetre (an exact half going down).
int InDevmodeUnits(const Dimension& length) {
  return Number(length.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetDoubleValue()).GetIntValue(HALF_DOWN);
}

// Whether the length can be a devmode paper width or length.
bool FitsDevmodePaperField(const Dimension& length) {
  const double raw = length.GetRawValue();
  if (!std::isfinite(raw) || !(raw > 0)) return false;
  const double tenths = length.GetValue(Dimension::UNITS_TENTHS_OF_MILLIMETER).GetDoubleValue();
  if (!std::isfinite(tenths) || tenths > DEVMODE_PAPER_FIELD_MAX + 1.0) return false;
  const int rounded = InDevmodeUnits(length);
  return rounded >= 1 && rounded <= DEVMODE_PAPER_FIELD_MAX;
}

}  // namespace

bool QPdlInsertionData::AddPageSizeCapture(DWORD dwPage, const Dimension& width, const Dimension& length) {
  if (!FitsDevmodePaperField(width) || !FitsDevmodePaperField(length)) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"Page size for page %u refused: width %f, length %f (unit %d) is not a paper size the devmode can hold.",
            dwPage, width.GetRawValue(), length.GetRawValue(), width.GetUnits());
    return false;
  }
  m_vecPageSizeCaptures.push_back({dwPage, width, length});
  return true;
}

bool QPdlInsertionData::ReplacePageSizeCapture(DWORD dwPage, const Dimension& width, const Dimension& length) {
  if (!FitsDevmodePaperField(width) || !FitsDevmodePaperField(length)) return AddPageSizeCapture(dwPage, width, length);
  std::erase_if(m_vecPageSizeCaptures, [&](const PageSizeCapture& capture) { return capture.dwPage == dwPage; });
  return AddPageSizeCapture(dwPage, width, length);
}

bool QPdlInsertionData::HasPageSizeCapture(DWORD dwPage) const {
  return std::any_of(m_vecPageSizeCaptures.begin(), m_vecPageSizeCaptures.end(),
                     [&](const PageSizeCapture& capture) { return capture.dwPage == dwPage; });
}

void QPdlInsertionData::UpdateDevmodePaperSizeFromPSInjection(PageSizeTypeQuery& featureServices, LONG lPaperSize,
                                                              MsPaperSizeFeatureSetter* pMsFeatureManager,
                                                              DWORD dwPage) {
  if (!Q_VERIFY(0 != pMsFeatureManager)) return;
  if (!featureServices.IsPageSizeOfType(lPaperSize)) return;
  auto capture = std::find_if(m_vecPageSizeCaptures.begin(), m_vecPageSizeCaptures.end(),
                              [&](const PageSizeCapture& entry) { return entry.dwPage == dwPage; });
  if (capture == m_vecPageSizeCaptures.end()) return;
  const int width = InDevmodeUnits(capture->width);
  const int length = InDevmodeUnits(capture->length);
  pMsFeatureManager->SetMsPaperSizeFeaturesCurrentValues(PAGE_SIZE_VALUE_CUSTOM, MS_PAPER_SIZE_CUSTOM, width, length,
                                                         CQString(), 0);
  Q_TRACE(DebugMessageCategory::INFO, u"UpdateDevmodePaperSizeFromPSInjection: page=%d, width=%d, length=%d",
          static_cast<int>(dwPage), width, length);
}
