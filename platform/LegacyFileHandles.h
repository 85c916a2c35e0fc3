// File handles in the 16-bit-style HFILE form: a signed 32-bit number that
// carries the value of a handle of the kernel handle table. Older libraries
// keep an open file's handle in this form in their own records, and their
// callers close it with _lclose.
//
// Handle values start low and step by 4 (HandleTable.h), so every handle the
// table gives out in practice fits; one that does not is answered as
// HFILE_ERROR by HandleToHFile and never truncated into another's value.
#pragma once

#include "platform/WinTypes.h"

using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

// The handle in HFILE form, or HFILE_ERROR when its value does not fit.
HFILE HandleToHFile(HANDLE handle);

// The handle that an HFILE carries (INVALID_HANDLE_VALUE for HFILE_ERROR).
HANDLE HFileToHandle(HFILE file);

// Closes the handle through the same table as CloseHandle, running the
// object's close hook. Answers 0, or HFILE_ERROR (last error
// ERROR_INVALID_HANDLE) for a value that is not an open handle.
HFILE _lclose(HFILE file);
