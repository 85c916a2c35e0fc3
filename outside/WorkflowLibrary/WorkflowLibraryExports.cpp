// The two exports of a workflow library. Each library module builds this
// file with its own name and type (WORKFLOW_LIBRARY_NAME,
// WORKFLOW_LIBRARY_TYPE).
#include <new>

#include "outside/WorkflowLibrary/PrinterWorkflow.h"
#include "outside/WorkflowLibrary/WorkflowLibraryExports.h"
#include "outside/WorkflowLibrary/WorkflowSettings.h"
#include "platform/WinError.h"

#define WORKFLOW_EXPORT extern "C" __attribute__((visibility("default")))

WORKFLOW_EXPORT WorkflowBase* GetWorkflowObject(void* /*pReserved*/) {
  try {
    if (!WorkflowSettings::CreatesWorkflowObjects(WORKFLOW_LIBRARY_NAME)) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    WorkflowBase* pWorkflowObj = new (std::nothrow) PrinterWorkflow(WORKFLOW_LIBRARY_TYPE);
    if (pWorkflowObj == nullptr) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return pWorkflowObj;
  } catch (...) {
    // Nothing may leave the library through its C entry points.
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
}

WORKFLOW_EXPORT void ReleaseWorkflowObject(WorkflowBase* pWorkflowObj) { delete pWorkflowObj; }
