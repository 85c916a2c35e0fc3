// WorkflowObject: the holder of the printer's workflow library and of the
// object the library made, through which the rest of the plug-in reaches
// that object. The library is loaded and the object made on the first call
// of InitializeWorkflowIfNotAlreadyInitialized; the destructor gives the
// object back to the library. The library itself stays loaded in its module
// slot (WorkflowLibraryLoader.h): the holder owns no load reference.
//
// Every operation that needs the library object throws
// ExceptionWorkflowObjectNotInitialized (traced first) while the holder has
// none. Holders are not copied; one serves one plug-in object, on the
// thread that calls it.
#pragma once

#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/WinTypes.h"

class WorkflowObject {
 public:
  WorkflowObject() = default;
  virtual ~WorkflowObject();
  WorkflowObject(const WorkflowObject&) = delete;
  WorkflowObject& operator=(const WorkflowObject&) = delete;

  // Forwarded to the library object unchanged.
  virtual HRESULT UpdateRegistryWithDataModelData(HANDLE hPrinter);
  virtual HRESULT CacheDeviceSettingWithDatamodelData(HANDLE hPrinter);
  virtual HRESULT UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE hPrinter, PDEVMODEW pDevmode);

  // True when a library object is held on return: at once when one is
  // already held, else after loading the printer's library and asking it
  // for an object. A failure leaves the holder as it was, so the next call
  // tries again.
  virtual bool InitializeWorkflowIfNotAlreadyInitialized(HANDLE hPrinter);

  // Gives the object back to its library and forgets the object, the
  // module and the printer. Never throws.
  void UninitializeWorkflow();
  bool IsWorkflowInitialized() const { return m_fInitialized; }

  ProductData* GetProductDataObj();
  DWORD GetWorkFlowType();
  WorkflowBase* GetWorkflowPtr();
  // Stored in the library object; a null pointer is reported and stored.
  void SetApplicationFeatureServicesBase(ApplicationFeatureServicesBase* pApplicationFeatureServicesBase);
  void SetDataSourceProviderPtr(DataSourceProvider* pDataSourceProvider);
  // The job tracker's question whether the workflow's configuration names
  // the commonly used device feature (1043): the library object's slot 91.
  // Without an object it throws ExceptionWorkflowObjectNotInitialized with
  // a message of its own wording.
  bool LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile();

 private:
  // The library object; throws (reporting the site, which names the
  // operation) when there is none.
  WorkflowBase& RequireWorkflowObject(const char* file, int line, const char* function,
                                      const WCHAR* message = nullptr) const;

  bool m_fInitialized = false;
  HANDLE m_hPrinter = nullptr;
  HMODULE m_hModule = nullptr;
  WorkflowBase* m_pWorkflowObj = nullptr;
};
