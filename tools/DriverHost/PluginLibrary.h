// The rendering plug-in's library, loaded by its absolute path from the
// driver's files folder, with the two COM exports the driver calls.
#pragma once

#include <filesystem>

#include "platform/PrinterPluginModel.h"
#include "platform/WinTypes.h"

namespace driverhost {

class PluginLibrary {
 public:
  // Loads the library; throws HostError when the file is missing, cannot be
  // loaded, or lacks DllGetClassObject or DllCanUnloadNow.
  explicit PluginLibrary(const std::filesystem::path& file);
  // Frees the library when Unload has not.
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::filesystem::path& File() const { return m_file; }
  HMODULE Module() const { return m_hModule; }

  // DllGetClassObject for the rendering plug-in's class, as IClassFactory.
  HRESULT GetClassFactory(IClassFactory** ppFactory);
  // DllCanUnloadNow: S_OK when the library may go.
  HRESULT CanUnloadNow();
  // Frees the library; its unload runs now.
  void Unload();

 private:
  using DllGetClassObjectFunction = HRESULT (*)(REFCLSID, REFIID, LPVOID*);
  using DllCanUnloadNowFunction = HRESULT (*)();

  std::filesystem::path m_file;
  HMODULE m_hModule = nullptr;
  DllGetClassObjectFunction m_pfnDllGetClassObject = nullptr;
  DllCanUnloadNowFunction m_pfnDllCanUnloadNow = nullptr;
};

}  // namespace driverhost
