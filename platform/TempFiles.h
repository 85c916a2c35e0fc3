// The temporary folder and fresh temporary file names. The temporary folder
// is the calling user's private folder users/<uid>/temp of the machine
// directory (mode 0700), handed out in Windows form with a trailing "\".
#pragma once

#include <string>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

// Fills buffer with the temporary folder and answers its length; when the
// buffer is too small, answers the capacity needed (with the zero) and
// writes nothing; 0 with the last error when there is no machine directory.
DWORD GetTempPathW(DWORD bufferLength, LPWSTR buffer);

// Forms "<pathName>\<first 3 characters of prefix><hex number>.TMP" in
// tempFileName (MAX_PATH characters). With unique 0 a number is chosen and
// the file is created empty, exclusively and private to the user (mode
// 0600, like mkstemp), trying further numbers while a name is taken; the
// number used is answered. With another unique only the name is formed.
// 0 with ERROR_BUFFER_OVERFLOW when the name does not fit, ERROR_DIRECTORY
// when the folder is missing, ERROR_FILE_EXISTS when every number is taken.
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefixString, UINT unique, LPWSTR tempFileName);

namespace platform {

// Creates a new empty file in folder under a name no other process can
// guess (prefix, 32 random hexadecimal digits, extension), exclusively
// (never over an existing file or through a link) and private to the user
// (mode 0600). Answers its path in Windows form; empty with the last error
// when the folder is missing or not writable or no random name can be had.
std::u16string CreateUnpredictableFile(const std::u16string& folder, std::u16string_view prefix,
                                       std::u16string_view extension);

}  // namespace platform
