// Files opened by handle: CreateFileW and the calls on its handles. Paths come
// in Windows form ("\" between components) or native form. Every file handle
// lives in the kernel handle table; CloseHandle closes the descriptor (and
// removes the file when it was opened with FILE_FLAG_DELETE_ON_CLOSE).
// Share modes are accepted and not enforced: Linux has no mandatory sharing.
#pragma once

#include "platform/HandleTable.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

using PLONG = LONG*;

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD GENERIC_EXECUTE = 0x20000000;
constexpr DWORD GENERIC_ALL = 0x10000000;
constexpr DWORD FILE_READ_DATA = 0x0001;
constexpr DWORD FILE_WRITE_DATA = 0x0002;
constexpr DWORD FILE_APPEND_DATA = 0x0004;
constexpr DWORD DELETE = 0x00010000;

constexpr DWORD FILE_SHARE_READ = 0x00000001;
constexpr DWORD FILE_SHARE_WRITE = 0x00000002;
constexpr DWORD FILE_SHARE_DELETE = 0x00000004;

constexpr DWORD CREATE_NEW = 1;
constexpr DWORD CREATE_ALWAYS = 2;
constexpr DWORD OPEN_EXISTING = 3;
constexpr DWORD OPEN_ALWAYS = 4;
constexpr DWORD TRUNCATE_EXISTING = 5;

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x00000004;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x00000100;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x00000400;

constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
constexpr DWORD FILE_FLAG_NO_BUFFERING = 0x20000000;
constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

constexpr DWORD FILE_BEGIN = 0;
constexpr DWORD FILE_CURRENT = 1;
constexpr DWORD FILE_END = 2;

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

// For ReadFile and WriteFile at a given position. Handles are synchronous:
// the call completes before it returns and hEvent is not used.
struct OVERLAPPED {
  ULONG_PTR Internal;
  ULONG_PTR InternalHigh;
  DWORD Offset;
  DWORD OffsetHigh;
  HANDLE hEvent;
};
using LPOVERLAPPED = OVERLAPPED*;

// Opens or creates a file. New files get mode 0666 less the umask (0444 with
// FILE_ATTRIBUTE_READONLY). With CREATE_ALWAYS and OPEN_ALWAYS the last
// error is ERROR_ALREADY_EXISTS when the file was there before. A folder is
// opened only with FILE_FLAG_BACKUP_SEMANTICS (otherwise
// ERROR_ACCESS_DENIED). INVALID_HANDLE_VALUE with the last error on failure.
HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD creationDisposition, DWORD flagsAndAttributes, HANDLE templateFile);

// Reads up to bytesToRead bytes; fewer only at the end of the file (0 at the
// end is success).
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped);
// Writes all bytes or fails (ERROR_DISK_FULL, ...), with bytesWritten
// telling how many reached the file.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped);

// Moves the file pointer. Answers the new position's low 32 bits (the high
// ones in *distanceHigh) and sets the last error to NO_ERROR, so that a low
// part of 0xFFFFFFFF can be told from INVALID_SET_FILE_POINTER. Without
// distanceHigh a position beyond 32 bits fails; a position before the start
// is ERROR_NEGATIVE_SEEK.
DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod);

// The size's low 32 bits (high ones in *sizeHigh); last error NO_ERROR on
// success, as for SetFilePointer.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);

BOOL FlushFileBuffers(HANDLE file);
// Cuts or extends the file to the current position.
BOOL SetEndOfFile(HANDLE file);
