// A module for the module-loading and resource tests: it exports a few
// functions and carries resources of its own (see CMakeLists.txt).
#include "platform/Modules.h"

extern "C" int TestModuleAnswer() { return 42; }

// The module's own handle, found the way a module's code finds it.
extern "C" HMODULE TestModuleOwnHandle() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&TestModuleOwnHandle), &self);
  return self;
}

namespace {

// The handle that the module's start-up code found while it was being loaded.
const HMODULE g_handleAtLoad = TestModuleOwnHandle();

}  // namespace

extern "C" HMODULE TestModuleHandleAtLoad() { return g_handleAtLoad; }
