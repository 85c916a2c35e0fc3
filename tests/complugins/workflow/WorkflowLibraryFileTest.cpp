// Library files the loader refuses or cannot use: nothing is made of them,
// the failure is reported and no module stays loaded.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "complugins/module/ModuleInstance.h"
#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "complugins/workflow/WorkflowModuleSlot.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "tests/complugins/workflow/WorkflowTestMachine.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/TestFiles.h"

namespace {

using workflowtest::StoredType;
using workflowtest::WorkflowTestMachine;
namespace fs = std::filesystem;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

using testsupport::SetFileMode;

struct LibraryFileCase {
  const char* label;
  std::function<void(WorkflowTestMachine&, const fs::path&)> prepare;
  bool loadFails;             // the file is not loaded (else: it has no GetWorkflowObject)
  const char16_t* lastError;  // the text of the last error in the report
};

const fs::perms kOwnerOnly = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec;

const LibraryFileCase kLibraryFileCases[] = {
    {"missing", [](WorkflowTestMachine&, const fs::path& file) { fs::remove(file); }, true,
     u"The specified module could not be found."},
    {"folder",
     [](WorkflowTestMachine&, const fs::path& file) {
       fs::remove(file);
       fs::create_directory(file);
     },
     true, u"Access is denied."},
    {"link to a library",
     [](WorkflowTestMachine& machine, const fs::path& file) {
       fs::remove(file);
       fs::create_symlink(machine.DriverFile("Vorlek.dll"), file);
     },
     true, u"Access is denied."},
    {"not a library",
     [](WorkflowTestMachine&, const fs::path& file) {
       testsupport::WriteWholeFile(file, "MZ this is not a library\n");
       SetFileMode(file, kOwnerOnly);
     },
     true, u"The file is not a valid application."},
    {"not executable",
     [](WorkflowTestMachine&, const fs::path& file) {
       SetFileMode(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
     },
     true, u"Access is denied."},
    {"writable by the group",
     [](WorkflowTestMachine&, const fs::path& file) { SetFileMode(file, kOwnerOnly | fs::perms::group_write); }, true,
     u"Access is denied."},
    {"writable by others",
     [](WorkflowTestMachine&, const fs::path& file) { SetFileMode(file, kOwnerOnly | fs::perms::others_write); }, true,
     u"Access is denied."},
    {"without GetWorkflowObject",
     [](WorkflowTestMachine& machine, const fs::path&) {
       machine.InstallModuleAs("WorkflowTestNoFactory.dll", "Tesmar.dll");
     },
     false, u"The specified procedure could not be found."},
};

TEST(WorkflowLibraryFile, UnusableLibraryGivesNoObjectAndStaysUnloaded) {
  for (const LibraryFileCase& testCase : kLibraryFileCases) {
    SCOPED_TRACE(testCase.label);
    WorkflowTestMachine machine;
    HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
    const fs::path file = machine.DriverFile("Tesmar.dll");
    testCase.prepare(machine, file);

    HMODULE module = nullptr;
    WorkflowBase* workflow = nullptr;
    GetWorkflowObject(printer, module, workflow);
    EXPECT_EQ(workflow, nullptr);
    EXPECT_EQ(module, nullptr);
    EXPECT_EQ(GetWorkflowModuleSlot(1)->GetModule(), nullptr);
    EXPECT_FALSE(testsupport::HasModuleHandle(file));

    // One report, from the loader: a file that does not load is named by its
    // path, a library without the export by the export; both with the last
    // error's text.
    const auto assertions = machine.Reports().Assertions();
    ASSERT_EQ(assertions.size(), 1u);
    EXPECT_EQ(assertions[0].method, "GetWorkflowObject");
    const std::u16string message(assertions[0].message.View());
    const std::u16string named =
        testCase.loadFails ? machine.DriverFileWindowsPath("Tesmar.dll") : u"GetWorkflowObject";
    EXPECT_NE(message.find(named), std::u16string::npos) << assertions[0].message.ToUtf8();
    EXPECT_NE(message.find(testCase.lastError), std::u16string::npos) << assertions[0].message.ToUtf8();
  }
}

TEST(WorkflowLibraryFile, LibrariesComeOnlyFromThePluginsFolder) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
  // Without the plug-in's own module the folder is not known; the program's
  // folder (which holds the built libraries) is not a stand-in for it.
  HMODULE plugin = ghInstance;
  ghInstance = nullptr;
  HMODULE module = nullptr;
  WorkflowBase* workflow = nullptr;
  GetWorkflowObject(printer, module, workflow);
  ghInstance = plugin;
  EXPECT_EQ(workflow, nullptr);
  EXPECT_EQ(module, nullptr);
  // The library named in the report has no folder before it.
  const auto reports = machine.Reports().AssertionsFrom("GetWorkflowObject");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.Find(u"Tesmar.dll"), -1) << reports[0].message.ToUtf8();
  EXPECT_EQ(reports[0].message.Find(u"\\Tesmar.dll"), -1) << reports[0].message.ToUtf8();
}

}  // namespace
