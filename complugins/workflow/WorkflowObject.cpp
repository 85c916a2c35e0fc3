#include "complugins/workflow/WorkflowObject.h"

#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoException.h"
#include "outside/Brannel/QelvoExceptionTypes.h"

// The site of the operation that needs the library object.
#define REQUIRE_WORKFLOW_OBJECT() RequireWorkflowObject(__FILE__, __LINE__, __PRETTY_FUNCTION__)

WorkflowObject::~WorkflowObject() { UninitializeWorkflow(); }

namespace {

constexpr const WCHAR* NOT_INITIALIZED_MESSAGE =
    u"Attempted to us a WorkflowObject that has not been successfully initialized.";
// The job tracker's own operation has always said it this way.
constexpr const WCHAR* NOT_INITIALIZED_MESSAGE_OF_TRACKER =
    u"Attempted to use a WorkflowObject that has not bee successfully initialized.";
constexpr int COMMONLY_USED_DEVICE_FEATURE = 1043;

}  // namespace

WorkflowBase& WorkflowObject::RequireWorkflowObject(const char* file, int line, const char* function,
                                                    const WCHAR* message) const {
  if (m_pWorkflowObj == nullptr) {
    const WCHAR* text = message != nullptr ? message : NOT_INITIALIZED_MESSAGE;
    QelvoReports::TraceAndThrow<ExceptionWorkflowObjectNotInitialized>(
        "ExceptionWorkflowObjectNotInitialized", QELVO_MODULE_CATEGORY | DebugMessageCategory::EXCEPTION,
        QelvoReportSite{file, line, function}, [text]() { return QelvoReports::BuildMessage(brannel::FormatText::Trusted(text)); });
  }
  return *m_pWorkflowObj;
}

bool WorkflowObject::InitializeWorkflowIfNotAlreadyInitialized(HANDLE hPrinter) {
  if (m_fInitialized) return true;
  Q_ASSERT(hPrinter);
  m_hPrinter = hPrinter;
  GetWorkflowObject(hPrinter, m_hModule, m_pWorkflowObj);
  if (m_pWorkflowObj == nullptr) return false;
  m_fInitialized = true;
  return true;
}

void WorkflowObject::UninitializeWorkflow() {
  if (m_pWorkflowObj != nullptr) {
    try {
      ReleaseWorkflowObject(m_hModule, m_pWorkflowObj);
    } catch (const QelvoException& exception) {
      Q_ASSERT(0, u"ReleaseWorkflowObject() threw an exception in the WorkflowObject destructor!, %s",
               exception.GetExceptionMesage());
    } catch (...) {
      // Nothing leaves the clean-up; the holder is cleared all the same.
    }
    m_pWorkflowObj = nullptr;
  }
  m_hModule = nullptr;
  m_hPrinter = nullptr;
  m_fInitialized = false;
}

ProductData* WorkflowObject::GetProductDataObj() { return REQUIRE_WORKFLOW_OBJECT().GetProductDataObj(); }

DWORD WorkflowObject::GetWorkFlowType() { return REQUIRE_WORKFLOW_OBJECT().GetWorkFlowType(); }

WorkflowBase* WorkflowObject::GetWorkflowPtr() { return &REQUIRE_WORKFLOW_OBJECT(); }

HRESULT WorkflowObject::UpdateRegistryWithDataModelData(HANDLE hPrinter) {
  return REQUIRE_WORKFLOW_OBJECT().UpdateRegistryWithDataModelData(hPrinter);
}

HRESULT WorkflowObject::CacheDeviceSettingWithDatamodelData(HANDLE hPrinter) {
  return REQUIRE_WORKFLOW_OBJECT().CacheDeviceSettingWithDatamodelData(hPrinter);
}

HRESULT WorkflowObject::UpdatePublicAndPrivateDevmodeWithDataModelData(HANDLE hPrinter, PDEVMODEW pDevmode) {
  return REQUIRE_WORKFLOW_OBJECT().UpdatePublicAndPrivateDevmodeWithDataModelData(hPrinter, pDevmode);
}

void WorkflowObject::SetApplicationFeatureServicesBase(ApplicationFeatureServicesBase* pApplicationFeatureServicesBase) {
  WorkflowBase& workflow = REQUIRE_WORKFLOW_OBJECT();
  Q_ASSERT(pApplicationFeatureServicesBase);
  workflow.m_pApplicationFeatureServicesBase = pApplicationFeatureServicesBase;
}

void WorkflowObject::SetDataSourceProviderPtr(DataSourceProvider* pDataSourceProvider) {
  WorkflowBase& workflow = REQUIRE_WORKFLOW_OBJECT();
  Q_ASSERT(pDataSourceProvider);
  workflow.m_pDataSourceProvider = pDataSourceProvider;
}

bool WorkflowObject::LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile() {
  return RequireWorkflowObject(__FILE__, __LINE__, __PRETTY_FUNCTION__, NOT_INITIALIZED_MESSAGE_OF_TRACKER)
      .LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(COMMONLY_USED_DEVICE_FEATURE);
}
