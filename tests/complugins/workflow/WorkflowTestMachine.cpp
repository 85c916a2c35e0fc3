/*
 * Builds a driver folder the workflow loader can work on, and undoes it in the destructor.
 * Printers defined afterwards share one list of dependent files, and their open handles stay valid
 * until the machine ends. The module slots and ghInstance belong to the whole process, so two
 * machines must not be alive together. Workflow objects have to be released before the machine
 * goes, because emptying the slots unloads the code they run on.
 */
#include "tests/complugins/workflow/WorkflowTestMachine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "complugins/module/ModuleInstance.h"
#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/WorkflowLibrarySwitch.h"

namespace workflowtest {

// Dormek (3) stands before Vorlek (2) on purpose of the lowest-type rule: the result is 2 whatever
// the order.
std::vector<std::u16string> DefaultDependentFiles() {
  return {u"Pormel.dll", u"Dormek.dll", u"Vorlek.dll", u"Coldra.dll"};
}

// The number is not checked, so tests can also store values that name no library, such as 0 or 7.
platform::registry::RegistryValue StoredType(DWORD type) { return {u"QWorkflowDLL", REG_DWORD, testsupport::DwordBytes(type)}; }

WorkflowTestMachine::WorkflowTestMachine(const std::vector<std::u16string>& dependentFiles)
    : m_dependentFiles(dependentFiles) {
  // All three libraries are installed whatever the dependent files say. The list decides only what
  // a search finds, so a stored type 1 still loads Tesmar.dll although the default list omits it.
  testsupport::InstallBuiltModules({"Tesmar.dll", "Vorlek.dll", "Dormek.dll", "WorkflowTestPluginStandIn.dll"});
  // The printers' model, for the product data of the workflow objects.
  std::filesystem::copy_file(testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json"),
                             DriverFile("QelvoColourOffice4500.qmodel.json"));
  m_hPluginStandIn = LoadLibraryExW(DriverFileWindowsPath("WorkflowTestPluginStandIn.dll").c_str(), nullptr, 0);
  // A constructor that throws gets no destructor call, so ghInstance is set only after the load
  // has succeeded.
  if (m_hPluginStandIn == nullptr) throw std::runtime_error("cannot load the plug-in stand-in");
  ghInstance = m_hPluginStandIn;
}

WorkflowTestMachine::~WorkflowTestMachine() {
  // Storing null frees the reference each slot holds; 1 to 3 are the types that have a slot.
  for (DWORD type = 1; type <= 3; ++type) SetWorkflowModuleHandle(type, nullptr);
  // Cleared before the module is freed, so the global does not name an unloaded module.
  ghInstance = nullptr;
  FreeLibrary(m_hPluginStandIn);
  for (HANDLE printer : m_printers) ClosePrinter(printer);
}

HANDLE WorkflowTestMachine::AddPrinter(const std::u16string& name) { return DefinePrinter(name, nullptr); }

HANDLE WorkflowTestMachine::AddPrinter(const std::u16string& name,
                                       const platform::registry::RegistryValue& storedType) {
  // The pointer is used only during the call, so a temporary from StoredType() is fine.
  return DefinePrinter(name, &storedType);
}

HANDLE WorkflowTestMachine::DefinePrinter(const std::u16string& name,
                                          const platform::registry::RegistryValue* storedType) {
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  driver.dependentFiles = m_dependentFiles;
  platform::PrinterDefinition definition = testsupport::TestPrinterDefinition(name);
  // Null leaves the value out altogether, which is a different case from a stored 0. The value has
  // to be in the definition before AddPrinter receives it.
  if (storedType != nullptr) {
    definition.printerData.FindSubkey(u"PrinterDriverData")
        ->SetValue(storedType->name, storedType->type, storedType->data);
  }
  testsupport::AddPrinter(definition, driver);
  HANDLE printer = nullptr;
  // With no defaults given, the handle allows use of the printer but not changes to its data, as
  // with a print job.
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) throw std::runtime_error("cannot open the printer");
  m_printers.push_back(printer);
  return printer;
}

void WorkflowTestMachine::SetPrinterDword(const std::u16string& name, const std::u16string& key,
                                          const std::u16string& value, DWORD data) {
  // The handles from AddPrinter may not write printer data, so a separate one is opened and closed
  // here.
  HANDLE printer = testsupport::OpenPrinterWithAllAccess(name);
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(SetPrinterDataExW(printer, key.c_str(), value.c_str(), REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                              sizeof(data)),
            ERROR_SUCCESS);
  ClosePrinter(printer);
}

bool WorkflowTestMachine::ReadStoredType(const std::u16string& name, DWORD& type, DWORD& regType) const {
  HANDLE printer = nullptr;
  if (!OpenPrinterW(name.c_str(), &printer, nullptr)) return false;
  DWORD needed = 0;
  // Zeroed so that a missing value reads as 0. If the printer cannot be opened, neither output is
  // touched.
  type = 0;
  // The buffer takes four bytes and the value's type is not checked here, so callers compare
  // regType themselves.
  const DWORD result =
      GetPrinterDataW(printer, u"QWorkflowDLL", &regType, reinterpret_cast<LPBYTE>(&type), sizeof(type), &needed);
  ClosePrinter(printer);
  return result == ERROR_SUCCESS;
}

std::filesystem::path WorkflowTestMachine::DriverFile(const std::string& fileName) const {
  return platform::PrinterDriverFilesFolder() / fileName;
}

std::u16string WorkflowTestMachine::DriverFileWindowsPath(const std::string& fileName) const {
  return platform::WindowsPath(DriverFile(fileName));
}

void WorkflowTestMachine::InstallModuleAs(const std::string& builtName, const std::string& fileName) const {
  testsupport::InstallBuiltModule(builtName, platform::PrinterDriverFilesFolder(), fileName);
}

std::u16string ModuleFileName(HMODULE hModule) {
  WCHAR path[1024] = {};
  GetModuleFileNameW(hModule, path, 1024);
  // Converted to a native path first, so that filename() can split off the folders of the Windows
  // form.
  return platform::NativePath(path).filename().u16string();
}

}  // namespace workflowtest
