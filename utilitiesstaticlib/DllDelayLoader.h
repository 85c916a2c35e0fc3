// The plug-in's side of the delayed binding of the maker's libraries.
//
// The module binds Coldra, Mivrel and Rusdel lazily (add_delay_load_imports
// in its build); the platform's delay-load support calls QDliNotifyHook2,
// which decides where a library comes from:
//   1. a module already in the process whose file is the one that the
//      search would load (the plug-in's own folder, then the printer-driver
//      folder's subfolder "3", by full path);
//   2. otherwise the library loaded by full path from the plug-in's folder;
//   3. otherwise from the driver folder's subfolder "3".
// A library found nowhere is reported and fails the call with
// ExceptionDelayLoadDllLoadFailure. A library is never loaded by its bare
// name or along a search path; a call made before the module's attach has
// completed, or after the loader's end has begun, is reported and fails the
// same way.
//
// Every library that the hook hands out is recorded once; the loader's end
// (at module end) unloads them in the order they were recorded.
//
// The module's entry point calls SafeToDelayLoadNow() as the last step of
// its attach (after setting ghInstance, which names the plug-in's folder).
// Including this library defines the support's hooks for the module:
// __pfnDliNotifyHook2 = QDliNotifyHook2, __pfnDliFailureHook2 =
// QDliFailureHook2.
#pragma once

#include <string>
#include <vector>

#include "platform/DelayLoad.h"
#include "platform/WinTypes.h"

// The loader and its lock are static objects of the module with this
// initialisation priority (GCC's init_priority: lower numbers are built
// first and ended last; objects without one come after all numbered ones).
// Objects that the loader's end may still need (the workflow-library slots,
// the timing state) take lower numbers; objects whose end may still call a
// lazily bound library (the object trackers, the module's entry) take higher
// ones or none, so the libraries stay bound until they have ended.
#define DLL_DELAY_LOADER_INIT_PRIORITY 1000

class DllDelayLoader {
 public:
  constexpr DllDelayLoader() = default;
  // Unloads the recorded libraries; entered a second time, only reports.
  virtual ~DllDelayLoader();
  DllDelayLoader(const DllDelayLoader&) = delete;
  DllDelayLoader& operator=(const DllDelayLoader&) = delete;

  // The loader's state (attach completed, destroyed, the loaded names) is
  // kept beside the object, in module storage that outlives it: the hook
  // reads it on any thread, also after the object's end has begun.
  static void SetAttachCompleted();
  static bool IsAttachCompleted();
  static bool IsDestroyed();

  // Appends the name to the loaded names unless it is there (compared with
  // case), under the loader's lock.
  static void RecordLoadedDll(LPCSTR szDll);
  // The loaded names in the order they were recorded (none once the
  // loader's end has begun).
  static std::vector<std::string> GetLoadedDllNames();
};

// The module's loader.
DllDelayLoader& GetDllDelayLoader();

// Called by the module's entry point as the last step of its attach: from
// then on the first call of a function of a lazily bound library loads it.
void SafeToDelayLoadNow();

// The support's notify hook: answers the library's module at
// dliNotePreLoadLibrary (or throws ExceptionDelayLoadDllLoadFailure), null
// for the other notifications.
FARPROC QDliNotifyHook2(unsigned dliNotify, PDelayLoadInfo pdli);
// The support's failure hook: never supplies a replacement.
FARPROC QDliFailureHook2(unsigned dliNotify, PDelayLoadInfo pdli);

// Throws ExceptionDelayLoadDllLoadFailure for the library, with the system's
// text for the last error, after tracing it.
[[noreturn]] void ThrowDelayLoadDllLoadFailureException(LPCSTR szDll);

// Loads a library by its full path (narrow, Windows or native form); null
// with the last error set when it cannot. This system has no activation
// contexts, so the library is loaded without one.
HMODULE LoadLibraryInActivationContext(LPCSTR szFullPath);
