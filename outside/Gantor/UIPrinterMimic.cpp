/*
 * Splits one product data text into picture file names, reading it afresh on each call.
 */
#include "outside/Gantor/UIPrinterMimic.h"

#include <string_view>

#include "outside/Brannel/ProductData.h"

// Only a reference is kept, so the product data must outlive this object.
UIPrinterMimic::UIPrinterMimic(const ProductData& productData, FeatureServices* /*pFeatureServices*/)
    : m_productData(productData) {}

void UIPrinterMimic::getTVRMimics(FeatureServices* /*pFeatureServices*/, std::vector<CQString>& mimics) const {
  mimics.clear();
  const CQString names = m_productData.GetInfo(u"PRINTER_MIMICS");
  std::u16string_view rest = names.View();
  while (!rest.empty()) {
    const size_t end = rest.find(u';');
    std::u16string_view name = rest.substr(0, end);
    // Without a further separator the rest becomes empty, which ends the loop. " a.bmp;;b.bmp"
    // gives "a.bmp", an empty name that is dropped, and "b.bmp".
    rest = end == std::u16string_view::npos ? std::u16string_view() : rest.substr(end + 1);
    while (!name.empty() && (name.front() == u' ' || name.front() == u'\t')) name.remove_prefix(1);
    while (!name.empty() && (name.back() == u' ' || name.back() == u'\t')) name.remove_suffix(1);
    if (!name.empty()) mimics.emplace_back(std::u16string(name));
  }
}
