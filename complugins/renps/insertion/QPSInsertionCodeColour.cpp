// The job's colour settings as the generators read them, and the page fill
// of the highlight-colour model.
#include <exception>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoException.h"

namespace {

constexpr AttributeBytesFeatureId kFeatureColourMode = 115;
constexpr AttributeBytesFeatureId kFeatureColourCorrection = 673;
constexpr AttributeBytesFeatureId kFeatureBackgroundColour = 143;
constexpr AttributeBytesFeatureId kFeatureHighlightEngine = 1172;
constexpr LONG kAdvancedCorrection = 6087;
constexpr LONG kHighlightEngineOn = 11320;
// Also the value that both colour-mode fields of the class start with.
constexpr DWORD kMonochrome = 5971;

// The background colours of feature 143 as CMYK operands.
struct BackgroundColour {
  LONG value;
  const WCHAR* cmyk;
};
// The texts go unchanged in front of the setcmykcolor operator, so each must hold four numbers
// separated by spaces. The ids have a gap between 11314 and 11329, which is why the table is
// searched and not indexed.
constexpr BackgroundColour kBackgroundColours[] = {
    {11303, u"0 0 0 1"},        {11304, u"0 0 0 0"},     {11305, u"0.7 0.5 0.05 0.7"}, {11306, u"0 0 .5 0"},
    {11307, u".85 .5 .7 .5"},   {11308, u"0 .5 0 0"},    {11309, u".11 .11 .11 .11"},  {11310, u"0 1 .85 .2"},
    {11311, u"0 .35 .85 0"},    {11312, u".85 .85 .7 .05"}, {11313, u".5 .5 .5 .35"},  {11314, u".85 .2 0 0"},
    {11329, u"1 1 1 1"},
};

LONG ValueOrNewId(QDevmode& devmode, AttributeBytesFeatureId feature) {
  CQString newId;
  return devmode.GetAttributeBytesIndexedList().GetOptionValueOrNewId(feature, newId);
}

}  // namespace

// An exception from any look-up is reported and goes no further: fields assigned before it keep
// their new values, the later ones what they held.
void QPSInsertionCode::GetColorSettings(QDevmode& devmode, MsFeatureManager& mapper) {
  try {
    CQString colour;
    const ProductData* product = GetProductData();
    m_fColorDevice = product != nullptr && product->GetInfo(ProductData::INFO_COLOR_CAPABILITY, colour) &&
                     colour.CompareNoCase(u"Color") == 0;
    if (m_fColorDevice) {
      m_eMsColorMode = mapper.GetMsOptionFeatureValue(FEAT_MS_COLOR_MODE);
      m_eColorMode = static_cast<DWORD>(devmode.GetOptionValueFromAttributeBytes(kFeatureColourMode));
      // A monochrome choice in the Windows settings overrides the job's own colour mode, so the
      // two fields cannot disagree about it.
      if (m_eMsColorMode == kMonochrome) m_eColorMode = kMonochrome;
    } else {
      m_eMsColorMode = kMonochrome;
      m_eColorMode = kMonochrome;
    }
    const LONG correction = devmode.GetOptionValueFromAttributeBytes(kFeatureColourCorrection);
    m_eColorCorrection = static_cast<DWORD>(correction);
    m_fAdvancedColorCorrection = correction == kAdvancedCorrection;
    if (m_fAdvancedColorCorrection) {
      // With the advanced correction the field changes its meaning and holds the background colour
      // instead. If feature 673 is 6087 and feature 143 is 11306, m_eColorCorrection becomes
      // 11306, so readers must look at m_fAdvancedColorCorrection first.
      m_eColorCorrection = static_cast<DWORD>(ValueOrNewId(devmode, kFeatureBackgroundColour));
    }
  } catch (const std::exception& exception) {
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__,
                                            "QPSInsertionCode::GetColorSettings");
  } catch (...) {
    QelvoException::DisplayUnknownExceptionMessage(nullptr, __FILE__, __LINE__, "QPSInsertionCode::GetColorSettings");
  }
}

void QPSInsertionCode::GetBackgroundFillForHighlightColor(std::string& fill, QDevmode& devmode) const {
  // Emptied first, so that each early return, and a background colour missing from the table,
  // leaves the caller with no fill.
  fill.clear();
  const ProductData* product = GetProductData();
  if (product == nullptr || product->GetPrinterProductUniqueId().CompareNoCase(u"M137") != 0 ||
      devmode.GetOptionValueFromAttributeBytes(kFeatureColourCorrection) != kAdvancedCorrection ||
      devmode.GetOptionValueFromAttributeBytes(kFeatureHighlightEngine) != kHighlightEngineOn) {
    return;
  }
  const LONG background = ValueOrNewId(devmode, kFeatureBackgroundColour);
  for (const BackgroundColour& colour : kBackgroundColours) {
    if (colour.value != background) continue;
    CQString block;
    // The path starts at the origin and goes 1500 units up, right and down before it closes, which
    // makes a square. For 11306 the colour line reads "0 0 .5 0 setcmykcolor". The percent signs
    // are doubled because the text is a format string.
    block.Format(u"\r\n%%Qlv Background Fill begin\r\n0 0 moveto\r\n0 1500 rlineto\r\n1500 0 rlineto\r\n"
                 u"0 -1500 rlineto\r\nclosepath\r\n%s setcmykcolor\r\nfill\r\n%%Qlv Background Fill end\r\n\r\n",
                 colour.cmyk);
    fill = block.ToUtf8();
    return;
  }
}
