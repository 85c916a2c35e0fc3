// PrinterWorkflow: the workflow object of our workflow libraries. It serves
// one printer: its product data and strings come from the model file of the
// printer's model (Brannel's ProductData), and what it answers otherwise
// comes from the printer's settings (WorkflowSettings.h). Without settings
// it leaves every decision to the plug-in: E_NOTIMPL for the injection
// points, the job devmode, the redirect file and the data-model updates.
#pragma once

#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"

class PrinterWorkflow : public WorkflowBase {
 public:
  explicit PrinterWorkflow(DWORD dwLibraryType);
  ~PrinterWorkflow() override;

  HRESULT EnablePDEV(PDEVOBJ pdevobj, QDevmode* pDevmode, PdevItemStore* pPdev, LPCWSTR pPrinterName, ULONG cPatterns,
                     HSURF__** phsurfPatterns, ULONG cjGdiInfo, GDIINFO* pGdiInfo, ULONG cjDevInfo,
                     DEVINFO* pDevInfo, DRVENABLEDATA* pded) override;
  HRESULT Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, PdevItemStore* pPdev,
                  IPrintOemDriverPS* pOEMHelp, PDWORD pdwResult) override;
  void SetPrinterHandle(HANDLE hPrinter) override;
  DWORD GetWorkFlowType() override;
  ProductStringLoader* GetProductStringLoader() override { return &m_oProductStringLoader; }
  ProductData* GetProductDataObj() override { return &m_oProductData; }
  bool IsCoverPageAttributeHandledByWorkflow(HANDLE hPrinter, bool fCoverPages, bool* pfHandled) override;
  DWORD QueryWorkflowValue(HANDLE hPrinter, DWORD dwCode, CQString& text, bool* pfFound) override;
  HRESULT UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE hPrinter, PDEVMODEW pDevmode) override;
  HRESULT CacheDeviceSettingWithDatamodelData(HANDLE hPrinter) override;
  HRESULT UpdateRegistryWithDataModelData(HANDLE hPrinter) override;
  HRESULT ProcessRedirectedJobFile(HANDLE hPrinter, PdevItemStore* pPdev, ProductData* pProductData,
                                   CQString* pPath) override;
  HRESULT GetJobDevmode(PdevItemStore* pPdev, ByteBuffer& devmode) override;
  bool LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(int feature) override;
  CQString GetHelpLocation(FeatureServices* pFeatureServices) override;

 private:
  HRESULT DataModelResult(HANDLE hPrinter) const;

  const DWORD m_dwLibraryType;
  HANDLE m_hPrinter = nullptr;
  ProductData m_oProductData;
  ProductStringLoader m_oProductStringLoader;
};
