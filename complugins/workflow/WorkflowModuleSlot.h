// The module slots of the workflow libraries: one process-wide slot for each
// workflow type 1, 2 and 3, holding the module handle of the loaded library
// of that type (null while none is loaded) under a critical section of its
// own.
//
// A slot owns one load reference of its module: replacing or emptying the
// slot frees the module it held, and so does the slot's end when the
// plug-in is unloaded. Workflow objects and their holders use the module
// without a reference of their own, so a library stays loaded for as long
// as its slot holds it.
//
// The three slots are objects of the module's static storage, built before
// the code that uses them runs and ended, types 3, 2, 1, when the module is
// unloaded.
#pragma once

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

class WorkflowModuleSlot {
 public:
  WorkflowModuleSlot();
  ~WorkflowModuleSlot();
  WorkflowModuleSlot(const WorkflowModuleSlot&) = delete;
  WorkflowModuleSlot& operator=(const WorkflowModuleSlot&) = delete;

  HMODULE GetModule();
  // Frees the module the slot held (if any) and keeps the new one (which may
  // be null), taking over its load reference.
  void SetModule(HMODULE hModule);
  // Empties the slot and frees the module only when the slot still holds
  // that very module; answers whether it did.
  bool ReleaseModuleIfHeld(HMODULE hModule);

 private:
  CRITICAL_SECTION m_lock;
  HMODULE m_hModule = nullptr;
};

// The slot of a workflow type (1, 2 or 3); null for any other type.
WorkflowModuleSlot* GetWorkflowModuleSlot(DWORD dwWorkflowType);
