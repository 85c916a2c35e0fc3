// RenBase: the job-level base of the rendering plug-in object. It owns the
// plug-in object's devmode bag and its holder of the printer's workflow
// library, the current job's redirect file, the driver's user-interface
// library with the data-model object it handed back, and the merged devmode
// state of the command dispatcher. As a DataSourceProvider it also serves
// the data model's per-printer caches.
//
// The plug-in object derives from it and supplies what is abstract here.
#pragma once

#include "complugins/datasource/DataSourceProvider.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/workflow/WorkflowObject.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "platform/DeviceObject.h"
#include "platform/PrintCoreHelper.h"
#include "platform/WinTypes.h"

class ApplicationFeatureServicesBase;
class ProductData;
class QOemPdev;

// The data-model object that the driver's user-interface library hands back
// from the print-time devmode validation; the plug-in only ever deletes it,
// through this destructor, while that library is still loaded.
class WorkflowWrapperWithRenderingDataModel {
 public:
  virtual ~WorkflowWrapperWithRenderingDataModel() = default;
};

class RenBase : public DataSourceProvider {
 public:
  RenBase();
  ~RenBase() override;
  RenBase(const RenBase&) = delete;
  RenBase& operator=(const RenBase&) = delete;

  // Post-processes a job's closed redirect file in place.
  virtual HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ pdevobj, QOemPdev* pQOemPdev,
                                                                 const CQString& redirectFilePath) = 0;
  // The printer's feature services; none here.
  virtual ApplicationFeatureServicesBase* GetApplicationFeatureServices();

  // The output road of one buffer of the job (RenBaseOutputRoad.cpp): to
  // the spooler through the PDEV's PDL-encryption state, or, for a job
  // redirected for post-processing (item 5), into a redirect file that the
  // end of the job (fEndOfJob) post-processes, re-encrypts for the walk-up
  // workflow or streams back to the spooler, and offers to the workflow
  // library. The first failed write or cipher call is the result; the
  // written count is set only on success.
  HRESULT HandleWritePrinter(PDEVOBJ pdevobj, PVOID pBuf, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob);

 protected:
  ProductData* m_pProductData = nullptr;  // not owned
  QDevmode m_oDevmode;
  ULONGLONG m_uiDriverCapabilities = 0;
  WorkflowObject m_oWorkflowWrapper;
  HANDLE m_hRedirectFile = nullptr;
  CQString m_sRedirectFilePath;
  bool m_fFirstBufferHandled = false;
  IPrintCoreHelper* m_pPrintCoreHelper = nullptr;  // stored by the plug-in object, not released here
  DWORD m_dwOwnerThreadId = 0;
  WorkflowWrapperWithRenderingDataModel* m_apWorkflowWrapperWithRenderingDataModel = nullptr;  // owned
  HMODULE m_hQelvoUI = nullptr;  // owned
  ByteBuffer m_MergedDevmodeState;
  // The current job was to be redirected but no redirect file could be
  // made: it takes the normal road (reported once). Cleared at its end.
  bool m_fRedirectUnavailable = false;

 private:
  // The road's steps (RenBaseOutputRoad.cpp).
  void DecidePdlEncryption(PDEVOBJ pdevobj, QOemPdev& pdev);
  void OpenRedirectFile(QOemPdev& pdev);
  HRESULT WriteToRedirectFile(const BYTE* pBuffer, DWORD cbBuffer, PDWORD pcbWritten, bool fEndOfJob);
  HRESULT EndRedirectedJob(PDEVOBJ pdevobj, QOemPdev& pdev, DWORD cbBuffer, PDWORD pcbWritten, HRESULT hr);
  // Whether the printer's workflow is the walk-up workflow; false when no
  // workflow library is loaded.
  bool IsWalkUpWorkflow();
};
