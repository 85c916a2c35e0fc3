/*
 * Looks up a model's texts by number in the content held by its ProductData. A loader without
 * content and a number without a text both give an empty string, so callers cannot tell the two
 * apart here.
 */
#include "outside/Brannel/ProductStringLoader.h"

void ProductStringLoader::Initialize(const ProductData& productData) {
  m_productData.CopyFromAnother(productData, false, false);
}

CQString ProductStringLoader::LoadStringW(UINT id) const {
  const auto& content = m_productData.GetContent();
  if (!content) return CQString();
  auto it = content->strings.find(id);
  return it == content->strings.end() ? CQString() : CQString(it->second);
}

CQString ProductStringLoader::GetStringForValue(int value) const {
  const auto& content = m_productData.GetContent();
  if (!content) return CQString();
  auto it = content->valueNames.find(value);
  return it == content->valueNames.end() ? CQString() : CQString(it->second);
}
