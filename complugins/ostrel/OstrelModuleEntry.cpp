// Ostrel's own module handle: the workflow library loader that the model's
// holder runs finds the printer's workflow library in the folder of the
// module it runs in (ghInstance), which for this library is Ostrel itself.
#include "complugins/module/ModuleInstance.h"
#include "platform/Modules.h"

namespace {

struct ModuleEntry {
  ModuleEntry() {
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ghInstance), &self);
    ghInstance = self;
  }
} g_moduleEntry;

}  // namespace
