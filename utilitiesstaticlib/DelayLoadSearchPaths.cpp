#include "utilitiesstaticlib/DelayLoadSearchPaths.h"

#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Modules.h"
#include "platform/PrinterDriver.h"

namespace {

// The paths of the Windows API that the plug-in uses here hold at most
// MAX_PATH characters with their terminating zero.
constexpr std::size_t PATH_BUFFER_CHARACTERS = MAX_PATH + 1;

// folder (with its closing separator) + name when it fits the path buffer,
// else empty.
std::string JoinWithinLimit(const std::string& folder, LPCSTR szDll) {
  std::string path = folder + szDll;
  return path.size() < PATH_BUFFER_CHARACTERS ? path : std::string();
}

// The file of the module that this library is built into (the plug-in, or
// the program), in Windows form; empty when the loader does not know it.
CQString OwnModulePath() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&OwnModulePath), &module)) {
    return CQString();
  }
  return QelvoUtilities::getModulePath(module);
}

}  // namespace

std::string GetPluginModuleFileName() {
  const CQString path = OwnModulePath();
  return path.Mid(QelvoUtilities::getPathFromFileName(path).GetLength()).ToUtf8();
}

std::string GetPluginFolderLibraryPath(LPCSTR szDll) {
  const std::string folder = QelvoUtilities::getPathFromFileName(OwnModulePath()).ToUtf8();
  if (szDll == nullptr || folder.empty()) return std::string();
  return JoinWithinLimit(folder, szDll);
}

std::string GetDriverFolderLibraryPath(LPCSTR szDll) {
  char folder[PATH_BUFFER_CHARACTERS];
  DWORD needed = 0;
  if (szDll == nullptr || !GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folder),
                                                      sizeof folder, &needed)) {
    return std::string();
  }
  return JoinWithinLimit(std::string(folder) + "\\3\\", szDll);
}
