// Mutex objects: owned by one thread at a time, recursively, released with
// ReleaseMutex, and abandoned when the owning thread or process ends while
// holding them: the next thread to wait then gets WAIT_ABANDONED and owns
// the mutex, as on Windows. Named mutexes work across processes (see
// NamedObjects.h); a process that is killed while holding one frees it for
// the next.
#pragma once

#include "platform/HandleTable.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_MODIFY_STATE = 0x0001;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// Creates a mutex, or opens the named one when it exists: then the last
// error is ERROR_ALREADY_EXISTS and initialOwner is ignored, as on Windows.
// On failure null with the last error set.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);

// Opens an existing named mutex; null with ERROR_FILE_NOT_FOUND when no
// process holds one of that name.
HANDLE OpenMutexW(DWORD desiredAccess, BOOL inheritHandle, LPCWSTR name);

// FALSE with ERROR_NOT_OWNER when the calling thread does not own it.
BOOL ReleaseMutex(HANDLE mutex);
