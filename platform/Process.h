// The calling process: its id, its environment and its current folder.
// Environment names compare without letter case when no exact match exists,
// as Windows code expects ("Path" finds PATH).
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

DWORD GetCurrentProcessId();

// Answers the value's length and fills buffer; when the buffer is too small,
// answers the capacity needed (with the zero) and writes nothing; 0 with
// ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);

// Replaces each "%NAME%" by the variable's value ("%NAME%" stays when it is
// not set). Answers the characters needed with the zero; writes only when
// they fit in size.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

// In Windows form; same buffer rules as GetEnvironmentVariableW.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR pathName);
