// Objects that a library makes once and keeps until the process ends, never
// destroyed (other modules may still use them while the process shuts down).
// When such a library is unloaded, the only pointer to the object goes with
// the library's data, and the sanitizer build's leak checker would count the
// object and all it holds as lost: KeepForProcess tells the checker that the
// object is meant to stay, and keeps what it holds reachable through it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

template <typename T>
T* KeepForProcess(T* object) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_ignore_object(object);
#endif
  return object;
}
