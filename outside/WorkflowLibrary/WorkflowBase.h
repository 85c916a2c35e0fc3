// WorkflowBase: the object that a workflow library (Tesmar, Vorlek, Dormek)
// makes for one printer, as the rendering plug-in and the job tracker call
// it. The library's export "GetWorkflowObject" makes one and
// "ReleaseWorkflowObject" destroys it (WorkflowLibraryExports.h); the caller
// hands it the printer with SetPrinterHandle right after creating it.
//
// The caller writes the three public pointers directly; the object keeps
// them for its own use and owns none of them.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/DeviceObject.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class ByteBuffer;
class DataSourceProvider;
class FeatureServices;
class ProductData;
class ProductStringLoader;
class QDevmode;
class PdevItemStore;
struct DEVINFO;
struct DRVENABLEDATA;
struct GDIINFO;
struct HSURF__;
struct IPrintOemDriverPS;

class WorkflowBase {
 public:
  // The workflow types; each library serves one of 1 to 3.
  enum WorkflowType : DWORD {
    WFT_UNKNOWN = 0,
    WFT_TESMAR = 1,
    WFT_VORLEK = 2,  // the walk-up workflow: jobs are held for release at the device
    WFT_DORMEK = 3,
  };

  // The data-model value number that stands for "no value" (unspecified).
  static constexpr DWORD VALUE_UNSPECIFIED = 5001;

  WorkflowBase() = default;
  WorkflowBase(const WorkflowBase&) = delete;
  WorkflowBase& operator=(const WorkflowBase&) = delete;
  virtual ~WorkflowBase() = default;

  // The plug-in's EnablePDEV, after its own set-up: the device context, the
  // job's settings over its public devmode, the new per-PDEV state and the
  // driver's EnablePDEV arguments. The result is not used by the caller.
  virtual HRESULT EnablePDEV(PDEVOBJ pdevobj, QDevmode* pDevmode, PdevItemStore* pPdev, LPCWSTR pPrinterName,
                             ULONG cPatterns, HSURF__** phsurfPatterns, ULONG cjGdiInfo, GDIINFO* pGdiInfo,
                             ULONG cjDevInfo, DEVINFO* pDevInfo, DRVENABLEDATA* pded) = 0;
  // Offered every PostScript injection point first. E_NOTIMPL leaves the
  // point to the plug-in; any other result is the point's result.
  virtual HRESULT Command(PDEVOBJ pdevobj, DWORD dwIndex, PVOID pData, DWORD cbSize, PdevItemStore* pPdev,
                          IPrintOemDriverPS* pOEMHelp, PDWORD pdwResult) = 0;
  // The printer the object serves; called once, right after creation.
  virtual void SetPrinterHandle(HANDLE hPrinter) = 0;
  virtual DWORD GetWorkFlowType() = 0;
  // The printer model's strings; valid while the object lives.
  virtual ProductStringLoader* GetProductStringLoader() = 0;
  // The printer model's product data; valid while the object lives.
  virtual ProductData* GetProductDataObj() = 0;
  // Whether the workflow writes the cover-page (first/last page)
  // attributes of a job itself: true with *pfHandled true means the
  // caller leaves its own attribute block out.
  virtual bool IsCoverPageAttributeHandledByWorkflow(HANDLE hPrinter, bool fCoverPages, bool* pfHandled) = 0;
  // A device value the workflow keeps, by code (8, 9 and 10: media and
  // tray settings; 11: the job's accounting type). Answers a data-model
  // value number and sets *pfFound when the workflow has one; the text is
  // filled when the value has one.
  virtual DWORD QueryWorkflowValue(HANDLE hPrinter, DWORD dwCode, CQString& text, bool* pfFound) = 0;
  DWORD GetDeviceSetting(HANDLE hPrinter, DWORD dwCode, CQString& text, bool* pfFound) {
    return QueryWorkflowValue(hPrinter, dwCode, text, pfFound);
  }
  // Write the data model's current settings into the job's devmodes, the
  // printer's cached device settings and the registry. E_NOTIMPL when the
  // workflow leaves them as they are.
  virtual HRESULT UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE hPrinter, PDEVMODEW pDevmode) = 0;
  virtual HRESULT CacheDeviceSettingWithDatamodelData(HANDLE hPrinter) = 0;
  virtual HRESULT UpdateRegistryWithDataModelData(HANDLE hPrinter) = 0;
  // The finished redirect file of a post-processed job. E_NOTIMPL: the
  // workflow does not take it and the caller deletes it; any other result:
  // the workflow has taken the file and the caller leaves it alone.
  virtual HRESULT ProcessRedirectedJobFile(HANDLE hPrinter, PdevItemStore* pPdev, ProductData* pProductData,
                                           CQString* pPath) = 0;
  // S_OK: devmode holds the bytes that replace the job's devmode for this
  // call; any other result leaves the job's devmode as it is.
  virtual HRESULT GetJobDevmode(PdevItemStore* pPdev, ByteBuffer& devmode) = 0;
  // Slot 91 of the library's object: whether the workflow's configuration
  // names where the commonly used device feature (1043) is read from.
  virtual bool LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(int feature) = 0;
  // Where the printer's help lies for the data model: a location (a web
  // address or a path) whose first "%s" is the topic's place, or empty when
  // there is no help. It is not a format: any other "%" is part of it.
  virtual CQString GetHelpLocation(FeatureServices* pFeatureServices) = 0;

  // Written by the caller.
  DataSourceProvider* m_pDataSourceProvider = nullptr;
  ApplicationFeatureServicesBase* m_pApplicationFeatureServicesBase = nullptr;
  FeatureServices* m_pFeatureServices = nullptr;
};
