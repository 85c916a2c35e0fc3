/*
 * Checks and converts path arguments, maps errno values to path errors, and returns text by the
 * Windows buffer convention.
 */
#include "platform/PathArguments.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace platform {

bool ToNativePath(LPCWSTR path, std::filesystem::path& native) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return false;
  }
  native = NativePath(std::u16string_view(path));
  return true;
}

DWORD SetLastErrorForPath(int error, const std::filesystem::path& path) {
  DWORD result = Win32ErrorFromErrno(error);
  if (error == ENOENT) {
    std::filesystem::path folder = path.parent_path();
    struct stat info {};
    // A bare file name has no parent folder to test, so it keeps the plain ENOENT mapping.
    if (!folder.empty() && (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))) {
      result = ERROR_PATH_NOT_FOUND;
    }
  } else if (error == ENOTDIR) {
    result = ERROR_PATH_NOT_FOUND;
  } else if (error == ELOOP) {
    result = ERROR_CANT_RESOLVE_FILENAME;
  }
  SetLastError(result);
  return result;
}

DWORD CopyToCallerBuffer(std::u16string_view text, LPWSTR buffer, DWORD capacity) {
  const DWORD needed = static_cast<DWORD>(text.size() + 1);
  // For "abc" needed is 4: a capacity of 4 returns 3, a capacity of 3 returns 4. A result below
  // the capacity therefore means the text was written.
  if (!buffer || capacity < needed) return needed;
  text.copy(buffer, text.size());
  buffer[text.size()] = 0;
  return static_cast<DWORD>(text.size());
}

}  // namespace platform
