// The base of every kernel object that WaitForSingleObject and
// WaitForMultipleObjects accept (mutexes, events, threads). Internal to the
// Windows layer, for the kinds it defines.
#pragma once

#include "platform/Futex.h"
#include "platform/HandleTable.h"
#include "platform/WinTypes.h"

namespace platform {

class WaitableObject : public KernelObject {
 public:
  // Takes the object when it is signalled now (an auto-reset event is reset,
  // a mutex becomes owned): WAIT_OBJECT_0, WAIT_ABANDONED for a mutex whose
  // owner ended without releasing it, WAIT_TIMEOUT when not signalled, or
  // WAIT_FAILED with the last error set.
  virtual DWORD TryWait() = 0;

  // Blocks in real time until the object is taken or the deadline passes;
  // answers as TryWait.
  virtual DWORD WaitUntil(const WaitDeadline& deadline) = 0;

  // Gives back what a successful TryWait took, for a wait on several objects
  // that could not take all of them.
  virtual void UndoWait() {}
};

}  // namespace platform
