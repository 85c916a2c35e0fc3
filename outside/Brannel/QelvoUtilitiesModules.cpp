/*
 * Finds a module's path and splits off its folder.
 */
#include <vector>

#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Modules.h"

namespace QelvoUtilities {

CQString getModulePath(HMODULE hModule) {
  std::vector<WCHAR> buffer(260);
  for (;;) {
    const DWORD length = GetModuleFileNameW(hModule, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return CQString();
    // A length equal to the buffer size means a truncated path, so the buffer doubles (260, 520,
    // 1040) and the call is repeated.
    if (length < buffer.size()) return CQString(buffer.data(), static_cast<int>(length));
    buffer.resize(buffer.size() * 2);
  }
}

// "C:\Drv\a.dll" has its last separator at index 6, so Left(7) returns "C:\Drv\".
CQString getPathFromFileName(const CQString& path) {
  int last = -1;
  for (int index = 0; index < path.GetLength(); ++index) {
    const WCHAR unit = path.GetAt(index);
    if (unit == u'\\' || unit == u'/') last = index;
  }
  return last < 0 ? CQString() : path.Left(last + 1);
}

}  // namespace QelvoUtilities
