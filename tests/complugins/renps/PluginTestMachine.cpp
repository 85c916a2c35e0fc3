/*
 * Builds the machine on disk that the plug-in tests run against and loads the plug-in from it. The
 * sample machine is copied first, the built modules are installed into its driver directory next,
 * and the printer is opened last. A loaded plug-in takes its path from that machine, finds the
 * test hook by its exported name and makes objects through the class factory.
 */
#include "tests/complugins/renps/PluginTestMachine.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Modules.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/Spooler.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tools/DriverHost/ModuleInstallation.h"

namespace plugintest {

PluginTestMachine::PluginTestMachine() {
  testsupport::CopySampleMachine(m_machine);
  driverhost::InstallDriverModules(testsupport::BuildBinDirectory(), platform::PrinterDriverFilesFolder());
  m_hPrinter = testsupport::OpenPrinterWithAllAccess(SAMPLE_PRINTER);
}

PluginTestMachine::~PluginTestMachine() {
  // The body runs before the members are destroyed, so the handle is closed while the machine
  // directory still exists.
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

std::filesystem::path PluginTestMachine::PluginFile() const {
  return platform::PrinterDriverFilesFolder() / "Pormel.dll";
}

LoadedPlugin::LoadedPlugin(const PluginTestMachine& machine)
    : m_library(std::make_unique<driverhost::PluginLibrary>(machine.PluginFile())) {
  m_pfnTestHook = reinterpret_cast<decltype(&PormelTestHook)>(GetProcAddress(m_library->Module(), "PormelTestHook"));
  EXPECT_NE(m_pfnTestHook, nullptr);
}

IClassFactory* LoadedPlugin::Factory() {
  IClassFactory* pFactory = nullptr;
  EXPECT_EQ(m_library->GetClassFactory(&pFactory), S_OK);
  return pFactory;
}

IPrintOemPS2* LoadedPlugin::Create() {
  IClassFactory* pFactory = Factory();
  if (pFactory == nullptr) return nullptr;
  void* pPlugin = nullptr;
  EXPECT_EQ(pFactory->CreateInstance(nullptr, IID_IPrintOemPS2, &pPlugin), S_OK);
  // Only the factory's reference is given back here; the reference to the new object passes to the
  // caller, who must release it.
  pFactory->Release();
  return static_cast<IPrintOemPS2*>(pPlugin);
}

LONG LoadedPlugin::TestHook(PormelTestRequest request) { return m_pfnTestHook(request); }

}  // namespace plugintest
