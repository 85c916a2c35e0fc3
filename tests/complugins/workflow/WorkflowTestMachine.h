// A machine directory with the test driver installed for the workflow
// loader: the three workflow libraries and a stand-in for the plug-in in the
// driver's folder, the plug-in's module handle (ghInstance) set to that
// stand-in, and printers on the driver. The end empties the three module
// slots, so every test starts with no workflow library loaded.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "outside/Brannel/ReportHook.h"
#include "platform/PrinterDefinition.h"
#include "platform/WinTypes.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TempMachineDirectory.h"

namespace workflowtest {

// Dependent files that name Vorlek and Dormek (so the type found among them
// is 2) but not Tesmar.
std::vector<std::u16string> DefaultDependentFiles();

// The printer data "QWorkflowDLL" as a REG_DWORD.
platform::registry::RegistryValue StoredType(DWORD type);

class WorkflowTestMachine {
 public:
  explicit WorkflowTestMachine(const std::vector<std::u16string>& dependentFiles = DefaultDependentFiles());
  ~WorkflowTestMachine();
  WorkflowTestMachine(const WorkflowTestMachine&) = delete;
  WorkflowTestMachine& operator=(const WorkflowTestMachine&) = delete;

  // Defines a printer on the test driver, with "QWorkflowDLL" when given,
  // and opens it for use (as a print job does; the handle is closed at the
  // end).
  HANDLE AddPrinter(const std::u16string& name);
  HANDLE AddPrinter(const std::u16string& name, const platform::registry::RegistryValue& storedType);

  // Changes a REG_DWORD of a printer's data (through an all-access handle).
  void SetPrinterDword(const std::u16string& name, const std::u16string& key, const std::u16string& value, DWORD data);
  // "QWorkflowDLL" of a printer: false when missing.
  bool ReadStoredType(const std::u16string& name, DWORD& type, DWORD& regType) const;

  std::filesystem::path DriverFile(const std::string& fileName) const;
  // The Windows form of that path, as the loader names it.
  std::u16string DriverFileWindowsPath(const std::string& fileName) const;
  // Copies a built module into the driver's folder under another name.
  void InstallModuleAs(const std::string& builtName, const std::string& fileName) const;

  testsupport::ReportRecorder& Reports() { return m_reports; }

 private:
  HANDLE DefinePrinter(const std::u16string& name, const platform::registry::RegistryValue* storedType);

  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  std::vector<std::u16string> m_dependentFiles;
  HMODULE m_hPluginStandIn = nullptr;
  std::vector<HANDLE> m_printers;
};

// The file name of a loaded module ("Tesmar.dll").
std::u16string ModuleFileName(HMODULE hModule);

}  // namespace workflowtest
