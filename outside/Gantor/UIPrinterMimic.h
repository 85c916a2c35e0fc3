// UIPrinterMimic: the pictures of a printer model that the control library
// draws the printer with. This build answers from the product data: the
// information text "PRINTER_MIMICS" names the picture files, separated by
// ';' (blanks around a name are dropped, empty names skipped). A model
// without it has no pictures.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Gantor/GantorApi.h"

class FeatureServices;
class ProductData;

class GANTOR_API UIPrinterMimic {
 public:
  // The feature services are kept for the callers' form.
  UIPrinterMimic(const ProductData& productData, FeatureServices* pFeatureServices);

  // Fills the file names of the model's pictures, in the order the product
  // data gives them (the vector is emptied first).
  void getTVRMimics(FeatureServices* pFeatureServices, std::vector<CQString>& mimics) const;

 private:
  const ProductData& m_productData;
};
