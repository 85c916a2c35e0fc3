#include "complugins/workflow/WorkflowModuleSlot.h"

#include "complugins/module/ModuleStartupOrder.h"
#include "platform/Modules.h"

namespace {

// Types 1, 2, 3 in order; ended in the reverse order at unload, first of
// the module's static objects to be made and last to end.
WorkflowModuleSlot g_aWorkflowModuleSlots[3] MODULE_STARTUP_ORDER(MODULE_STARTUP_WORKFLOW_SLOTS);

}  // namespace

WorkflowModuleSlot::WorkflowModuleSlot() { InitializeCriticalSection(&m_lock); }

WorkflowModuleSlot::~WorkflowModuleSlot() {
  {
    platform::CriticalSectionLock lock(m_lock);
    if (m_hModule != nullptr) FreeLibrary(m_hModule);
    m_hModule = nullptr;
  }
  DeleteCriticalSection(&m_lock);
}

HMODULE WorkflowModuleSlot::GetModule() {
  platform::CriticalSectionLock lock(m_lock);
  return m_hModule;
}

void WorkflowModuleSlot::SetModule(HMODULE hModule) {
  platform::CriticalSectionLock lock(m_lock);
  if (m_hModule != nullptr) FreeLibrary(m_hModule);
  m_hModule = hModule;
}

bool WorkflowModuleSlot::ReleaseModuleIfHeld(HMODULE hModule) {
  platform::CriticalSectionLock lock(m_lock);
  const bool held = hModule != nullptr && m_hModule == hModule;
  if (held) {
    FreeLibrary(m_hModule);
    m_hModule = nullptr;
  }
  return held;
}

WorkflowModuleSlot* GetWorkflowModuleSlot(DWORD dwWorkflowType) {
  if (dwWorkflowType < 1 || dwWorkflowType > 3) return nullptr;
  return &g_aWorkflowModuleSlots[dwWorkflowType - 1];
}
