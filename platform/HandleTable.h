// The one table of kernel handles (files, mutexes, events, sections, threads,
// printers, ...). Each object kind derives from KernelObject; its destructor is
// the kind's close hook, run when the last handle to it is closed and no call
// in flight still uses it. Handle values are never reused, so a stale handle
// is refused with ERROR_INVALID_HANDLE instead of reaching another object.
#pragma once

#include <memory>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // A short name of the kind, for diagnostics ("file", "mutex", ...).
  virtual const char* KindName() const = 0;
};

// Adds an object and answers its new handle.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);

// The object behind a handle, or null (with ERROR_INVALID_HANDLE set) when
// the handle is unknown, closed or of another kind.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);

template <typename T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  auto object = std::dynamic_pointer_cast<T>(LookupHandle(handle));
  if (!object) SetLastError(ERROR_INVALID_HANDLE);
  return object;
}

// Removes a handle; the object is destroyed once nothing else holds it.
// Answers false (ERROR_INVALID_HANDLE) for an unknown handle.
bool RemoveHandle(HANDLE handle);

// Removes a handle only when it refers to an object of kind T.
template <typename T>
bool RemoveHandleOf(HANDLE handle) {
  if (!LookupHandleAs<T>(handle)) return false;
  return RemoveHandle(handle);
}

// Number of open handles (for leak checks in tests).
std::size_t OpenHandleCount();

}  // namespace platform

BOOL CloseHandle(HANDLE handle);
