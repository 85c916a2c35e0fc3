// Whole-file and folder operations by path: copy, move, delete, folders and
// attributes. Paths come in Windows or native form; errors are Win32 numbers
// in the last error (a missing file is ERROR_FILE_NOT_FOUND, a missing
// folder on the way ERROR_PATH_NOT_FOUND).
//
// A file whose owner may not write it counts as read-only
// (FILE_ATTRIBUTE_READONLY): as on Windows it is not deleted or overwritten
// until the attribute is cleared.
#pragma once

#include "platform/Files.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x00000001;
constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x00000002;
constexpr DWORD MOVEFILE_DELAY_UNTIL_REBOOT = 0x00000004;
constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x00000008;

// Copies the bytes, permissions and last-write time. The copy is written
// beside the destination and renamed over it, so the destination is either
// the old file or the whole copy. failIfExists: ERROR_FILE_EXISTS when the
// destination is there.
BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists);

// Renames a file or folder; ERROR_ALREADY_EXISTS when the destination exists
// (unless MOVEFILE_REPLACE_EXISTING, for files). Across file systems a file
// is copied and the original removed when MOVEFILE_COPY_ALLOWED is given
// (MoveFileW always allows it); otherwise ERROR_NOT_SAME_DEVICE.
// MOVEFILE_DELAY_UNTIL_REBOOT is ERROR_NOT_SUPPORTED.
BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags);
BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName);

// Files only: a folder is ERROR_ACCESS_DENIED.
BOOL DeleteFileW(LPCWSTR fileName);

// ERROR_ALREADY_EXISTS when the name exists, ERROR_PATH_NOT_FOUND when its
// parent does not.
BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES attributes);
// ERROR_DIR_NOT_EMPTY for a folder with entries, ERROR_DIRECTORY for a file.
BOOL RemoveDirectoryW(LPCWSTR pathName);

// FILE_ATTRIBUTE_DIRECTORY, or FILE_ATTRIBUTE_NORMAL / FILE_ATTRIBUTE_READONLY
// for a file, of what the path leads to; with FILE_ATTRIBUTE_REPARSE_POINT
// added when the path itself is a symbolic link. INVALID_FILE_ATTRIBUTES
// with the last error when missing (a link to nothing included).
DWORD GetFileAttributesW(LPCWSTR fileName);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission).
BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes);
