/*
 * Serves Windows-style calls for the process id, environment and current folder from their POSIX
 * counterparts. Names and values are converted between UTF-16 and the UTF-8 of the native
 * environment on each call, and no copy is kept here. Reading a variable and expanding a string
 * share Lookup, so both find the same value for a name. Failures are reported through the last
 * error, except that an unknown name inside a string being expanded is simply left as text.
 */
#include "platform/Process.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/PathArguments.h"
#include "platform/TextConversion.h"

extern char** environ;

namespace {

// Folds ASCII letters only; the bytes of any other character must match exactly.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Tries the exact name first, so that it wins over a variant in other case; after that the first
// match in environment order counts. A name that is empty or contains "=" cannot be an entry's
// name and finds nothing. A variable set to empty text still counts as found.
std::optional<std::u16string> Lookup(std::u16string_view name) {
  const std::string narrow = platform::Utf16ToUtf8(name);
  if (narrow.empty() || narrow.find('=') != std::string::npos) return std::nullopt;
  if (const char* value = std::getenv(narrow.c_str())) return platform::Utf8ToUtf16(value);
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && SameNameNoCase(text.substr(0, equals), narrow)) {
      return platform::Utf8ToUtf16(text.substr(equals + 1));
    }
  }
  return std::nullopt;
}

}  // namespace

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::optional<std::u16string> value = Lookup(name);
  if (!value) {
    SetLastError(ERROR_ENVVAR_NOT_FOUND);
    return 0;
  }
  return platform::CopyToCallerBuffer(*value, buffer, size);
}

// The name is checked before either call, so a null or empty one fails the same way for setting
// and removing. Removing a variable that is not set succeeds, because unsetenv does not treat that
// as an error.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value) {
  const std::string narrow = name ? platform::Utf16ToUtf8(name) : std::string();
  if (narrow.empty() || narrow.find('=') != std::string::npos) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int rc = value ? ::setenv(narrow.c_str(), platform::Utf16ToUtf8(value).c_str(), 1) : ::unsetenv(narrow.c_str());
  if (rc != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

// Inserted values go straight to the result and are not searched again for "%". With A unset and B
// set to "x", "%A%B%" first keeps "%A", then reads "%B%" and ends as "%Ax".
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size) {
  if (!source) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view text(source);
  std::u16string result;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find(u'%', at);
    // With no opening "%", npos is passed on as it is; npos + 1 would wrap to 0 and search from
    // the start.
    const std::size_t close = open == std::u16string_view::npos ? open : text.find(u'%', open + 1);
    if (close == std::u16string_view::npos) {
      result.append(text.substr(at));
      break;
    }
    result.append(text.substr(at, open - at));
    std::optional<std::u16string> value = Lookup(text.substr(open + 1, close - open - 1));
    if (value) {
      result.append(*value);
      at = close + 1;
    } else {
      // Not a variable: keep the first "%" and look again from the second.
      result.append(text.substr(open, close - open));
      at = close;
    }
  }
  // Counts the terminator: a result of "ab" needs 3.
  const DWORD needed = static_cast<DWORD>(result.size() + 1);
  if (destination && size >= needed) platform::CopyToCallerBuffer(result, destination, size);
  return needed;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  if (error) {
    SetLastError(platform::Win32ErrorFromErrno(error.value()));
    return 0;
  }
  return platform::CopyToCallerBuffer(platform::WindowsPath(current), buffer, bufferLength);
}

// The current folder belongs to the whole process, so this changes how relative paths resolve in
// every thread.
BOOL SetCurrentDirectoryW(LPCWSTR pathName) {
  std::filesystem::path path;
  if (!platform::ToNativePath(pathName, path)) return FALSE;
  if (::chdir(path.c_str()) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}
