// Helpers for the file calls: turning a path argument (Windows or native
// form) into a native path, and errno into the Win32 error Windows gives for
// a path. Internal to the Windows layer.
#pragma once

#include <filesystem>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace platform {

// False with ERROR_PATH_NOT_FOUND for a null or empty path.
bool ToNativePath(LPCWSTR path, std::filesystem::path& native);

// Sets and answers the last error for a call on path that failed with the
// errno value: a missing file is ERROR_FILE_NOT_FOUND when its folder exists
// and ERROR_PATH_NOT_FOUND when it does not, as on Windows.
DWORD SetLastErrorForPath(int error, const std::filesystem::path& path);

// Copies text with its terminating zero into a caller's buffer of capacity
// characters, with the Windows convention of the calls that fill one: the
// length without the zero when it fits, otherwise the capacity needed
// (length + 1) and nothing written.
DWORD CopyToCallerBuffer(std::u16string_view text, LPWSTR buffer, DWORD capacity);

}  // namespace platform
