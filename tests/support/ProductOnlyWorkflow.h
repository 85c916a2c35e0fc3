// A workflow library object that answers only its product data and the
// device settings it is given, counting the product-data look-ups: the
// generators, the layout adjustments and the output road are driven with it.
#pragma once

#include <map>

#include "outside/Brannel/ProductData.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"

namespace testsupport {

class ProductOnlyWorkflow : public WorkflowBase {
 public:
  explicit ProductOnlyWorkflow(ProductData& product) : m_product(product) {}
  // The device settings that QueryWorkflowValue answers (8, 9, 10).
  std::map<DWORD, DWORD> m_deviceSettings;
  // How often the product data was asked for.
  int m_productLookUps = 0;
  HRESULT EnablePDEV(PDEVOBJ, QDevmode*, PdevItemStore*, LPCWSTR, ULONG, HSURF__**, ULONG, GDIINFO*, ULONG,
                     DEVINFO*, DRVENABLEDATA*) override {
    return E_NOTIMPL;
  }
  HRESULT Command(PDEVOBJ, DWORD, PVOID, DWORD, PdevItemStore*, IPrintOemDriverPS*, PDWORD) override {
    return E_NOTIMPL;
  }
  void SetPrinterHandle(HANDLE) override {}
  DWORD GetWorkFlowType() override { return WFT_TESMAR; }
  ProductStringLoader* GetProductStringLoader() override { return nullptr; }
  ProductData* GetProductDataObj() override {
    ++m_productLookUps;
    return &m_product;
  }
  bool IsCoverPageAttributeHandledByWorkflow(HANDLE, bool, bool*) override { return false; }
  DWORD QueryWorkflowValue(HANDLE, DWORD code, CQString& text, bool* pfFound) override {
    text.Empty();
    const auto it = m_deviceSettings.find(code);
    if (pfFound != nullptr) *pfFound = it != m_deviceSettings.end();
    return it == m_deviceSettings.end() ? VALUE_UNSPECIFIED : it->second;
  }
  HRESULT UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE, PDEVMODEW) override { return E_NOTIMPL; }
  HRESULT CacheDeviceSettingWithDatamodelData(HANDLE) override { return E_NOTIMPL; }
  HRESULT UpdateRegistryWithDataModelData(HANDLE) override { return E_NOTIMPL; }
  HRESULT ProcessRedirectedJobFile(HANDLE, PdevItemStore*, ProductData*, CQString*) override { return E_NOTIMPL; }
  HRESULT GetJobDevmode(PdevItemStore*, ByteBuffer&) override { return E_NOTIMPL; }
  bool LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(int) override { return false; }
  CQString GetHelpLocation(FeatureServices*) override { return CQString(); }

 private:
  ProductData& m_product;
};

}  // namespace testsupport
