// A machine directory for the plug-in's tests: the sample machine with the
// built driver modules installed in its driver directory (as the driver
// host installs them), a handle of the sample printer, and the plug-in
// loaded from there the way the driver host loads it.
#pragma once

#include <filesystem>
#include <memory>

#include "complugins/renps/entry/dllentry.h"
#include "platform/PrinterPluginModel.h"
#include "tests/support/TempMachineDirectory.h"
#include "tools/DriverHost/PluginLibrary.h"

namespace plugintest {

inline constexpr const char16_t* SAMPLE_PRINTER = u"Qelvo Office Colour";

class PluginTestMachine {
 public:
  PluginTestMachine();
  ~PluginTestMachine();
  PluginTestMachine(const PluginTestMachine&) = delete;
  PluginTestMachine& operator=(const PluginTestMachine&) = delete;

  const testsupport::TempMachineDirectory& Machine() const { return m_machine; }
  HANDLE Printer() const { return m_hPrinter; }
  std::filesystem::path PluginFile() const;

 private:
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

// The plug-in library loaded from the machine's driver directory.
class LoadedPlugin {
 public:
  explicit LoadedPlugin(const PluginTestMachine& machine);

  driverhost::PluginLibrary& Library() { return *m_library; }
  // The class factory (IClassFactory), or a failed test.
  IClassFactory* Factory();
  // A new plug-in object as IPrintOemPS2.
  IPrintOemPS2* Create();
  LONG TestHook(PormelTestRequest request);
  // Frees the library (the unload runs now).
  void Unload() { m_library->Unload(); }

 private:
  std::unique_ptr<driverhost::PluginLibrary> m_library;
  decltype(&PormelTestHook) m_pfnTestHook = nullptr;
};

}  // namespace plugintest
