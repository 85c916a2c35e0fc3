/*
 * Loads a plug-in library, resolves its two COM exports up front and forwards calls to them until
 * the library is freed. The constructor either sets both function pointers or throws, and
 * GetClassFactory and CanUnloadNow then call them unchecked, so neither may be called after
 * Unload, which clears the pointers.
 */
#include "tools/DriverHost/PluginLibrary.h"

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

FARPROC RequireExport(HMODULE module, const char* name, const std::filesystem::path& file) {
  FARPROC function = GetProcAddress(module, name);
  if (function == nullptr) {
    throw HostError("the plug-in " + file.string() + " does not export " + name + "; it is not a rendering plug-in");
  }
  return function;
}

}  // namespace

PluginLibrary::PluginLibrary(const std::filesystem::path& file) : m_file(file) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    throw HostError("missing plug-in: " + file.string() +
                    " does not exist (install the driver's modules, for example with --install build/normal/bin)");
  }
  m_hModule = LoadLibraryExW(platform::WindowsPath(file).c_str(), nullptr, 0);
  if (m_hModule == nullptr) {
    throw HostError("cannot load the plug-in " + file.string() + ": " + platform::LastModuleLoadError());
  }
  try {
    m_pfnDllGetClassObject =
        reinterpret_cast<DllGetClassObjectFunction>(RequireExport(m_hModule, "DllGetClassObject", file));
    m_pfnDllCanUnloadNow = reinterpret_cast<DllCanUnloadNowFunction>(RequireExport(m_hModule, "DllCanUnloadNow", file));
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the loaded module has
    // to be freed here.
    Unload();
    throw;
  }
}

PluginLibrary::~PluginLibrary() { Unload(); }

// On failure *ppFactory is null, whatever the export left behind; on success the caller owns the
// reference and must release it.
HRESULT PluginLibrary::GetClassFactory(IClassFactory** ppFactory) {
  void* pFactory = nullptr;
  const HRESULT hr = m_pfnDllGetClassObject(CLSID_OEMRENDER, IID_IClassFactory, &pFactory);
  *ppFactory = SUCCEEDED(hr) ? static_cast<IClassFactory*>(pFactory) : nullptr;
  return hr;
}

HRESULT PluginLibrary::CanUnloadNow() { return m_pfnDllCanUnloadNow(); }

void PluginLibrary::Unload() {
  // Lets the destructor follow an explicit Unload without freeing the module twice.
  if (m_hModule == nullptr) return;
  FreeLibrary(m_hModule);
  m_hModule = nullptr;
  m_pfnDllGetClassObject = nullptr;
  m_pfnDllCanUnloadNow = nullptr;
}

}  // namespace driverhost
