// ProductStringLoader: the texts of one printer model - its strings by
// number and its own names for values - from the model's model file
// ("strings" and "valueNames" of its "productData").
#pragma once

#include <memory>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductData.h"
#include "platform/WinTypes.h"

class ProductStringLoader {
 public:
  ProductStringLoader() = default;
  explicit ProductStringLoader(const ProductData& productData) { Initialize(productData); }

  void Initialize(const ProductData& productData);
  bool IsInitialized() const { return m_productData.IsInitialized(); }
  // The product data the strings come from.
  const ProductData& GetProductData() const { return m_productData; }

  // The string of a number; empty when the model has none.
  CQString LoadStringW(UINT id) const;
  // The model's own name for a value; empty when it has none.
  CQString GetStringForValue(int value) const;

 private:
  ProductData m_productData;
};
