// FinishingVerticalFeature: the per-PDEV finishing feature, which keeps the
// job's stapling facts consistent with the printer's installed finisher.
// EnablePDEV creates it holding no printer (INVALID_HANDLE_VALUE) and then
// gives it the PDEV's printer handle; the data model hands it its services
// when it builds the model. What it does with them (the private stapling
// option and the pruning of the finishing list) is not built yet.
//
// Concurrency: used on the thread that builds or changes the data model
// (the driver's thread); no lock.
#pragma once

#include "platform/WinTypes.h"

class FeatureServices;
class ProductData;
class SourceDataIntegratorInterfaces;

class FinishingVerticalFeature {
 public:
  explicit FinishingVerticalFeature(HANDLE hPrinter = INVALID_HANDLE_VALUE, ProductData* pProductData = nullptr)
      : printerHandle(hPrinter), productData(pProductData) {}
  virtual ~FinishingVerticalFeature() = default;
  FinishingVerticalFeature(const FinishingVerticalFeature&) = delete;
  FinishingVerticalFeature& operator=(const FinishingVerticalFeature&) = delete;

  void SetPrinterHandle(HANDLE hPrinter) { printerHandle = hPrinter; }
  HANDLE GetPrinterHandle() const { return printerHandle; }

  // The PDEV's printer; INVALID_HANDLE_VALUE until EnablePDEV sets it.
  HANDLE printerHandle;
  // The data model's feature services and source-data integrator, once
  // handed over; not owned.
  FeatureServices* featureServices = nullptr;
  SourceDataIntegratorInterfaces* sourceDataIntegrator = nullptr;
  // The printer's product data; not owned.
  ProductData* productData;
};
