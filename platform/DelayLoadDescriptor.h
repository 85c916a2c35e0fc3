// The import descriptor of one lazily bound library, as the generated
// trampoline source lays it out (cmake/GenerateDelayLoadImports.cmake), and
// the two entry points that the generated code calls. Internal to the
// delay-load support.
//
// Layout (eight bytes per field, in this order; the generator writes it in
// assembly, so any change here is a change there):
//   szDll          the library's file name
//   rgszNames      the names of its functions, one per slot
//   rgpfnSlots     the slots that the trampolines jump through
//   rgpfnUnbound   each slot's first value: its binding stub
//   cFunctions     the number of slots
//   hmod           the bound library, null while unbound
// Each descriptor's address is also placed in the section
// "delay_load_descriptors", so the support finds every import of its module.
#pragma once

#include <cstdint>

#include "platform/Modules.h"
#include "platform/WinTypes.h"

struct DelayLoadDescriptor {
  LPCSTR szDll;
  const LPCSTR* rgszNames;
  FARPROC* rgpfnSlots;
  const FARPROC* rgpfnUnbound;
  std::uint64_t cFunctions;
  HMODULE hmod;
};

static_assert(sizeof(DelayLoadDescriptor) == 48, "the generated code writes six eight-byte fields");

extern "C" {

// Binds the library of the descriptor (when it is not bound) and answers
// the function of the slot. On failure answers null and keeps what was
// thrown for __delayLoadRaiseFailure, which the binding stub then enters in
// place of the function. Never throws: the stub has no unwind path.
__attribute__((visibility("hidden"))) FARPROC __delayLoadHelper2(DelayLoadDescriptor* pidd,
                                                                  std::uint64_t slot) noexcept;

// Throws the failure that __delayLoadHelper2 kept on this thread. The stub
// jumps here with the stack as the caller left it, so the exception leaves
// from this function straight into the caller.
[[noreturn]] __attribute__((visibility("hidden"))) void __delayLoadRaiseFailure();

}  // extern "C"
