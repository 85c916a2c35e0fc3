#include "jobtracker/tracker/TrackerAbout.h"

#include <vector>

#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Gantor/AboutBox.h"

namespace jobtracker {

int AboutBoxVariant(int brand) {
  switch (brand) {
    case 8725:
    case 8727:
    case 8728:
      return 0;
    case 8726:
      return 1;
    default:
      // Lies outside the real variants 0 and 1; ShowAboutBox takes a negative value as "no box".
      return -1;
  }
}

}  // namespace jobtracker

namespace {

CQString FormattedText(UINT id, const WCHAR* argument) {
  CQString text;
  // The text library's formats carry their placeholders as checked when
  // the library is built.
  text.Format(brannel::FormatText::Trusted(TextResourceLoader::LoadStringW(id)), argument);
  return text;
}

}  // namespace

void ShowAboutBox(const CQString& modelName, const ProductData& productData, bool /*alternateTitle*/, HWND owner) {
  const int variant = jobtracker::AboutBoxVariant(productData.GetCompanyName());
  // Tested before the box is constructed, so an unknown brand returns without creating anything.
  if (variant < 0) return;
  AboutBox box(owner);
  const std::vector<CQString> lines = {FormattedText(4825, jobtracker::kCopyrightFirstYear)};
  box.Display(modelName, FormattedText(1821, jobtracker::kProgramVersion), lines, variant, CQString(), true);
}
