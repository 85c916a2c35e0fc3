// Event objects, manual-reset or auto-reset, unnamed or named across
// processes (see NamedObjects.h).
//
// An auto-reset event stays signalled until one wait takes it; that wait
// resets it, so each SetEvent lets exactly one waiter through. Signals do not
// count: SetEvent on an event that is already signalled leaves it signalled
// once. A manual-reset event lets every waiter through until ResetEvent.
#pragma once

#include "platform/HandleTable.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;

// Creates an event, or opens the named one when it exists: then the last
// error is ERROR_ALREADY_EXISTS and the reset kind and initial state are
// ignored, as on Windows. On failure null with the last error set.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);

// Opens an existing named event; null with ERROR_FILE_NOT_FOUND when no
// process holds one of that name.
HANDLE OpenEventW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
