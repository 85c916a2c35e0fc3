#include "utilitiesstaticlib/DelayLoadSearchPaths.h"

#include "complugins/ModuleInstance.h"
#include "platform/Modules.h"
#include "platform/PrinterDriver.h"
#include "platform/TextConversion.h"

namespace {

// The paths of the Windows API that the plug-in uses here hold at most
// MAX_PATH characters with their terminating zero.
constexpr std::size_t PATH_BUFFER_CHARACTERS = MAX_PATH + 1;

// Room for any module path of this system; the library paths built from it
// are limited separately.
constexpr DWORD MODULE_PATH_CHARACTERS = 4096;

// The plug-in module's full file name, or empty.
std::string PluginModulePath() {
  if (ghInstance == nullptr) return std::string();
  std::u16string path(MODULE_PATH_CHARACTERS, u'\0');
  const DWORD length = GetModuleFileNameW(ghInstance, path.data(), MODULE_PATH_CHARACTERS);
  if (length == 0 || length >= MODULE_PATH_CHARACTERS) return std::string();
  path.resize(length);
  return platform::Utf16ToUtf8(path);
}

// folder + separator + name when it fits the path buffer, else empty.
std::string JoinWithinLimit(const std::string& folder, const char* separator, LPCSTR szDll) {
  std::string path = folder + separator + szDll;
  return path.size() < PATH_BUFFER_CHARACTERS ? path : std::string();
}

}  // namespace

std::string GetPluginModuleFileName() {
  const std::string path = PluginModulePath();
  const std::size_t separator = path.find_last_of('\\');
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

std::string GetPluginFolderLibraryPath(LPCSTR szDll) {
  const std::string path = PluginModulePath();
  const std::size_t separator = path.find_last_of('\\');
  if (szDll == nullptr || separator == std::string::npos) return std::string();
  return JoinWithinLimit(path.substr(0, separator), "\\", szDll);
}

std::string GetDriverFolderLibraryPath(LPCSTR szDll) {
  char folder[PATH_BUFFER_CHARACTERS];
  DWORD needed = 0;
  if (szDll == nullptr || !GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder),
                                                      sizeof folder, &needed)) {
    return std::string();
  }
  return JoinWithinLimit(folder, "\\3\\", szDll);
}
