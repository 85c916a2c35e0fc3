// Delayed binding of a module's libraries: the platform's delay-load support.
//
// A module that binds a library lazily does not link it. Its build generates
// a trampoline for each function the library exports (add_delay_load_imports,
// cmake/DelayLoadImports.cmake), and the first call of any of them binds the
// whole library through the resolver of this support, which is linked into
// the module itself (static library platform_delayimp): everything here is
// per module.
//
// The resolver, on the first call of a function of a library that is not
// bound yet:
//   1. calls the module's notify hook with dliStartProcessing, then with
//      dliNotePreLoadLibrary; the handle that the hook answers to
//      dliNotePreLoadLibrary is the library. The support loads nothing
//      itself: when the hook answers null, it calls the failure hook with
//      dliFailLoadLib, and when that answers null too the call fails;
//   2. calls the notify hook with dliNotePreGetProcAddress and looks up every
//      function of the library (GetProcAddress) into its trampoline's slot.
//      A function that the library lacks keeps its slot unbound; calling it
//      calls the failure hook with dliFailGetProc, whose non-null answer is
//      used as the function, else the call fails;
//   3. calls the notify hook with dliNoteEndProcessing, then the function.
// Answers of the notify hook to the other notifications are not used.
//
// A failing call throws, as if the called function had thrown: whatever a
// hook threw (the hooks may throw), or else a std::runtime_error naming the
// library and the function. Until a library is bound, every call tries
// again.
//
// Threads: several threads may call the first function of a library at
// once; the hooks may then run on each of them, but the library is bound
// once (a surplus module handle from a hook is freed) and every caller gets
// the bound function.
//
// Arguments reach the bound function unchanged: the integer and vector
// argument registers (and the register count of a variadic call) are kept
// across the binding, and stack arguments are not touched. 256- and 512-bit
// vector arguments are not kept.
#pragma once

#include "platform/Modules.h"
#include "platform/WinTypes.h"

struct DelayLoadDescriptor;

// The function asked for: by name (always, here) or by ordinal.
struct DelayLoadProc {
  BOOL fImportByName;
  union {
    LPCSTR szProcName;
    DWORD dwOrdinal;
  };
};

// What the hooks are told of the binding in progress.
struct DelayLoadInfo {
  DWORD cb;                         // sizeof(DelayLoadInfo)
  const DelayLoadDescriptor* pidd;  // the library's import descriptor
  FARPROC* ppfn;                    // the slot of the function called
  LPCSTR szDll;                     // the library's file name ("Coldra.dll")
  DelayLoadProc dlp;                // the function called
  HMODULE hmodCur;                  // the library once it is known
  FARPROC pfnCur;                   // the function once it is known
  DWORD dwLastError;                // the error of a failure notification
};
using PDelayLoadInfo = DelayLoadInfo*;
using PCDelayLoadInfo = const DelayLoadInfo*;

// Notification codes, in the order a binding sends them.
enum : unsigned {
  dliStartProcessing = 0,
  dliNotePreLoadLibrary = 1,
  dliNotePreGetProcAddress = 2,
  dliFailLoadLib = 3,
  dliFailGetProc = 4,
  dliNoteEndProcessing = 5,
};

using PfnDliHook = FARPROC (*)(unsigned dliNotify, PDelayLoadInfo pdli);

extern "C" {

// The module's hooks, which the module that uses the support defines:
//   PfnDliHook __pfnDliNotifyHook2 = MyNotifyHook;
//   PfnDliHook __pfnDliFailureHook2 = MyFailureHook;  (may be left out: none)
// Hidden, so that each module has its own.
extern __attribute__((visibility("hidden"))) PfnDliHook __pfnDliNotifyHook2;
extern __attribute__((visibility("hidden"))) PfnDliHook __pfnDliFailureHook2;

// Frees the library of that file name ("Coldra.dll", as written in the
// import) that the support bound for this module, and unbinds its functions
// so that the next call binds it again. Answers whether it freed one: false
// when this module has no such import or it is not bound.
__attribute__((visibility("hidden"))) BOOL __FUnloadDelayLoadedDLL2(LPCSTR szDll);

}  // extern "C"
