// The print-time devmode validation: the driver's user-interface library
// Ostrel builds the printer's full data model, settles the job's devmode
// settings in it and hands the model back. The plug-in loads the library
// only from its own folder, by absolute path; the platform refuses a file
// that is not a regular file or that others than its owner may write, which
// counts as a library that does not load.
#include "complugins/job/RenBase.h"
#include "complugins/module/ModuleInstance.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Modules.h"

namespace {

constexpr const WCHAR* QELVO_UI_FILE_NAME = u"Ostrel.dll";
constexpr const char* VALIDATION_EXPORT = "QelvoUiInstantiateDataModelAndValidatePrintTimeDevmode";

using ValidationExport = WorkflowWrapperWithRenderingDataModel* (*)(HANDLE, DEVMODEW*, IPrintCoreHelper*);

}  // namespace

bool RenBase::InstantiateDataModelAndValidatePrintTimeDevmode(HANDLE hPrinter, DEVMODEW* pDevmode,
                                                              IPrintCoreHelper* pPrintCoreHelper) {
  if (PrintTimeValidationFailsStandIn()) return false;
  if (m_hQelvoUI == nullptr) {
    // Without the plug-in's own module handle the folder is empty and the
    // name is no absolute path: the platform then loads nothing.
    const CQString path = GetPluginModuleFolder() + QELVO_UI_FILE_NAME;
    m_hQelvoUI = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (m_hQelvoUI == nullptr) {
      const DWORD dwError = GetLastError();
      Q_ASSERT(m_hQelvoUI != 0, u"LoadLibraryEx() failed for '%s':%s", path,
               QelvoUtilities::FormatLastErrorDisplayString(dwError, true));
      return m_apWorkflowWrapperWithRenderingDataModel != nullptr;
    }
  }
  // Looked up on every call: nothing of the library is kept but its handle.
  const auto pQelvoUiInstantiateDataModelAndValidatePrintTimeDevmode =
      reinterpret_cast<ValidationExport>(GetProcAddress(m_hQelvoUI, VALIDATION_EXPORT));
  if (pQelvoUiInstantiateDataModelAndValidatePrintTimeDevmode == nullptr) {
    const DWORD dwError = GetLastError();
    Q_ASSERT(pQelvoUiInstantiateDataModelAndValidatePrintTimeDevmode != 0,
             u"GetProcAddress() failed for QelvoUiInstantiateDataModelAndValidatePrintTimeDevmode: %s",
             QelvoUtilities::FormatLastErrorDisplayString(dwError, true));
    return m_apWorkflowWrapperWithRenderingDataModel != nullptr;
  }
  WorkflowWrapperWithRenderingDataModel* pModel =
      pQelvoUiInstantiateDataModelAndValidatePrintTimeDevmode(hPrinter, pDevmode, pPrintCoreHelper);
  // The same object handed back again stays; another one replaces it.
  if (pModel != m_apWorkflowWrapperWithRenderingDataModel && m_apWorkflowWrapperWithRenderingDataModel != nullptr) {
    delete m_apWorkflowWrapperWithRenderingDataModel;
  }
  m_apWorkflowWrapperWithRenderingDataModel = pModel;
  return m_apWorkflowWrapperWithRenderingDataModel != nullptr;
}
