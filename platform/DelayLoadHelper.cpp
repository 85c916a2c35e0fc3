// The resolver of the delay-load support: binds a library on the first call
// of one of its functions, and unbinds it again on request. Built into each
// module that binds libraries lazily (platform_delayimp), so its state, the
// hooks it calls and the imports it knows are the module's own.
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/DelayLoad.h"
#include "platform/DelayLoadDescriptor.h"
#include "platform/WinError.h"

extern "C" {

// A module may do without a failure hook.
__attribute__((weak, visibility("hidden"))) PfnDliHook __pfnDliFailureHook2 = nullptr;

// The linker's bounds of the section that lists this module's import
// descriptors (weak: a module without imports has no such section).
extern __attribute__((weak, visibility("hidden"))) DelayLoadDescriptor* const __start_delay_load_descriptors[];
extern __attribute__((weak, visibility("hidden"))) DelayLoadDescriptor* const __stop_delay_load_descriptors[];

}  // extern "C"

namespace {

// Guards every descriptor's module and slots. Constant-initialised and never
// destroyed, so unbinding works while the module's static objects end.
std::mutex g_bindingLock;

// The failure of the last binding on this thread, from __delayLoadHelper2
// until __delayLoadRaiseFailure throws it. A plain pointer: a thread_local
// with a destructor would keep the module from being unloaded.
thread_local std::exception_ptr* t_pKeptFailure = nullptr;

FARPROC ReadSlot(FARPROC* slot) { return __atomic_load_n(slot, __ATOMIC_ACQUIRE); }
void WriteSlot(FARPROC* slot, FARPROC value) { __atomic_store_n(slot, value, __ATOMIC_RELEASE); }

bool IsUnbound(const DelayLoadDescriptor& descriptor, std::uint64_t slot) {
  return ReadSlot(&descriptor.rgpfnSlots[slot]) == descriptor.rgpfnUnbound[slot];
}

FARPROC CallHook(PfnDliHook hook, unsigned notification, DelayLoadInfo& info) {
  return hook != nullptr ? hook(notification, &info) : nullptr;
}

[[noreturn]] void ThrowBindingFailure(const DelayLoadInfo& info, const char* reason) {
  throw std::runtime_error(std::string("The function ") + info.dlp.szProcName + " of " + info.szDll +
                           " could not be bound: " + reason);
}

HMODULE BoundModule(const DelayLoadDescriptor& descriptor) {
  std::lock_guard<std::mutex> guard(g_bindingLock);
  return descriptor.hmod;
}

// Makes the module the descriptor's library and fills every slot that it
// has a function for; a module that another thread bound first stays, and
// the surplus one is freed. Answers the bound module.
HMODULE BindLibrary(DelayLoadDescriptor& descriptor, HMODULE module) {
  std::vector<FARPROC> functions(descriptor.cFunctions);
  for (std::uint64_t i = 0; i < descriptor.cFunctions; ++i) {
    functions[i] = GetProcAddress(module, descriptor.rgszNames[i]);
  }
  HMODULE bound = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_bindingLock);
    if (descriptor.hmod == nullptr) {
      for (std::uint64_t i = 0; i < descriptor.cFunctions; ++i) {
        if (functions[i] != nullptr) WriteSlot(&descriptor.rgpfnSlots[i], functions[i]);
      }
      descriptor.hmod = module;
      return module;
    }
    bound = descriptor.hmod;
  }
  FreeLibrary(module);
  return bound;
}

FARPROC Resolve(DelayLoadDescriptor& descriptor, std::uint64_t slot) {
  if (slot >= descriptor.cFunctions) throw std::logic_error("A lazily bound function has no slot of its import");
  FARPROC* pSlot = &descriptor.rgpfnSlots[slot];
  if (BoundModule(descriptor) != nullptr && !IsUnbound(descriptor, slot)) return ReadSlot(pSlot);

  DelayLoadInfo info{};
  info.cb = sizeof info;
  info.pidd = &descriptor;
  info.ppfn = pSlot;
  info.szDll = descriptor.szDll;
  info.dlp.fImportByName = TRUE;
  info.dlp.szProcName = descriptor.rgszNames[slot];

  CallHook(__pfnDliNotifyHook2, dliStartProcessing, info);
  HMODULE module = BoundModule(descriptor);
  if (module == nullptr) {
    module = reinterpret_cast<HMODULE>(CallHook(__pfnDliNotifyHook2, dliNotePreLoadLibrary, info));
    if (module == nullptr) {
      // Never a load by name or along a search path: where a library may
      // come from is the hook's decision alone.
      info.dwLastError = ERROR_MOD_NOT_FOUND;
      module = reinterpret_cast<HMODULE>(CallHook(__pfnDliFailureHook2, dliFailLoadLib, info));
      if (module == nullptr) ThrowBindingFailure(info, "no module was supplied for the library");
    }
    info.hmodCur = module;
    CallHook(__pfnDliNotifyHook2, dliNotePreGetProcAddress, info);
    module = BindLibrary(descriptor, module);
  }
  info.hmodCur = module;

  FARPROC function = ReadSlot(pSlot);
  if (function == descriptor.rgpfnUnbound[slot]) {
    info.dwLastError = ERROR_PROC_NOT_FOUND;
    function = CallHook(__pfnDliFailureHook2, dliFailGetProc, info);
    if (function == nullptr) ThrowBindingFailure(info, "the library has no such function");
    std::lock_guard<std::mutex> guard(g_bindingLock);
    if (descriptor.hmod == module) WriteSlot(pSlot, function);
  }
  info.pfnCur = function;
  CallHook(__pfnDliNotifyHook2, dliNoteEndProcessing, info);
  return function;
}

void KeepFailure(std::exception_ptr failure) noexcept {
  delete std::exchange(t_pKeptFailure, nullptr);
  t_pKeptFailure = new (std::nothrow) std::exception_ptr(std::move(failure));
}

}  // namespace

extern "C" FARPROC __delayLoadHelper2(DelayLoadDescriptor* pidd, std::uint64_t slot) noexcept {
  try {
    return Resolve(*pidd, slot);
  } catch (...) {
    KeepFailure(std::current_exception());
    return nullptr;
  }
}

extern "C" void __delayLoadRaiseFailure() {
  std::exception_ptr* kept = std::exchange(t_pKeptFailure, nullptr);
  if (kept != nullptr) {
    std::exception_ptr failure = std::move(*kept);
    delete kept;
    std::rethrow_exception(failure);
  }
  throw std::runtime_error("A lazily bound function could not be bound");
}

extern "C" BOOL __FUnloadDelayLoadedDLL2(LPCSTR szDll) {
  if (szDll == nullptr || __start_delay_load_descriptors == nullptr) return FALSE;
  for (DelayLoadDescriptor* const* entry = __start_delay_load_descriptors; entry != __stop_delay_load_descriptors;
       ++entry) {
    DelayLoadDescriptor& descriptor = **entry;
    if (std::strcmp(descriptor.szDll, szDll) != 0) continue;
    HMODULE module = nullptr;
    {
      std::lock_guard<std::mutex> guard(g_bindingLock);
      module = std::exchange(descriptor.hmod, nullptr);
      if (module == nullptr) return FALSE;
      for (std::uint64_t i = 0; i < descriptor.cFunctions; ++i) {
        WriteSlot(&descriptor.rgpfnSlots[i], descriptor.rgpfnUnbound[i]);
      }
    }
    FreeLibrary(module);
    return TRUE;
  }
  return FALSE;
}
