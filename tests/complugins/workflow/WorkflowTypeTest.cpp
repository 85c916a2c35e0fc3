// Which workflow library a printer gets: the type cached in "QWorkflowDLL",
// and the search of the driver's files when the cache holds none.
#include <gtest/gtest.h>

#include <optional>

#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "tests/complugins/workflow/WorkflowTestMachine.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"

namespace {

using workflowtest::StoredType;
using workflowtest::WorkflowTestMachine;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

platform::registry::RegistryValue StoredText(const std::u16string& text) {
  return {u"QWorkflowDLL", REG_SZ, testsupport::WideTextBytes(text)};
}

struct StoredTypeCase {
  const char* label;
  std::optional<platform::registry::RegistryValue> stored;
  DWORD expectedType;       // the library loaded, and what "QWorkflowDLL" holds afterwards
  bool expectFirstTry;      // the stored value was not a REG_DWORD
  bool expectRecalculated;  // the type came from the driver's files
};

// The driver's files name Vorlek and Dormek: a recalculation gives type 2.
const StoredTypeCase kStoredTypeCases[] = {
    {"missing", std::nullopt, 2, false, true},
    {"text", StoredText(u"1"), 2, true, true},
    {"zero", StoredType(0), 2, false, true},
    {"one", StoredType(1), 1, false, false},
    {"two", StoredType(2), 2, false, false},
    {"three", StoredType(3), 3, false, false},
    // No library is named by 7: no path is made of it; the type is found
    // again like a missing one.
    {"seven", StoredType(7), 2, false, true},
};

TEST(WorkflowType, StoredValueChoosesOrRecalculatesTheLibrary) {
  for (const StoredTypeCase& testCase : kStoredTypeCases) {
    SCOPED_TRACE(testCase.label);
    WorkflowTestMachine machine;
    HANDLE printer = testCase.stored ? machine.AddPrinter(kPrinter, *testCase.stored) : machine.AddPrinter(kPrinter);

    HMODULE module = nullptr;
    WorkflowBase* workflow = nullptr;
    GetWorkflowObject(printer, module, workflow);
    ASSERT_NE(workflow, nullptr);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(workflow->GetWorkFlowType(), testCase.expectedType);
    EXPECT_EQ(workflowtest::ModuleFileName(module), WorkflowLibraryFileName(testCase.expectedType));

    // The loader reports a type it had to find again (once: the library then
    // loads); reading a stored value of another type is reported apart from
    // that. Each report names the value "QWorkflowDLL".
    const auto loader = machine.Reports().AssertionsFrom("GetWorkflowObject");
    ASSERT_EQ(loader.size(), testCase.expectRecalculated ? 1u : 0u);
    const auto all = machine.Reports().Assertions();
    ASSERT_EQ(all.size(), loader.size() + (testCase.expectFirstTry ? 1u : 0u));
    for (const ReportRecord& report : all) {
      EXPECT_NE(report.message.Find(u"QWorkflowDLL"), -1) << report.message.ToUtf8();
    }

    DWORD stored = 0;
    DWORD storedType = 0;
    ASSERT_TRUE(machine.ReadStoredType(kPrinter, stored, storedType));
    EXPECT_EQ(storedType, REG_DWORD);
    EXPECT_EQ(stored, testCase.expectedType);
    ReleaseWorkflowObject(module, workflow);

    // The next object for the printer takes the cached type: no report, no search.
    machine.Reports().Clear();
    HMODULE second = nullptr;
    WorkflowBase* again = nullptr;
    GetWorkflowObject(printer, second, again);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetWorkFlowType(), testCase.expectedType);
    EXPECT_TRUE(machine.Reports().Assertions().empty());
    ReleaseWorkflowObject(second, again);
  }
}

TEST(WorkflowType, RecalculatedTypeIsWrittenThroughAUseOnlyHandle) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kPrinter);
  // A print job's handle may not change printer data itself.
  const DWORD probe = 1;
  ASSERT_EQ(SetPrinterDataW(printer, u"Probe", REG_DWORD, reinterpret_cast<const BYTE*>(&probe), sizeof(probe)),
            ERROR_ACCESS_DENIED);

  EXPECT_EQ(CacheWorkflowDllName(printer), 2u);
  DWORD stored = 0;
  DWORD storedType = 0;
  ASSERT_TRUE(machine.ReadStoredType(kPrinter, stored, storedType));
  EXPECT_EQ(storedType, REG_DWORD);
  EXPECT_EQ(stored, 2u);
}

struct DriverFilesCase {
  const char* label;
  std::vector<std::u16string> dependentFiles;
  DWORD expectedType;
};

const DriverFilesCase kDriverFilesCases[] = {
    // Windows file names do not depend on case.
    {"upper case", {u"Pormel.dll", u"TESMAR.DLL"}, 1},
    {"lower case", {u"pormel.dll", u"vorlek.dll"}, 2},
    // The lowest type named wins, whatever the order of the list.
    {"Tesmar and Dormek", {u"Dormek.dll", u"Pormel.dll", u"Tesmar.dll"}, 1},
    {"Vorlek and Dormek", {u"Dormek.dll", u"Vorlek.dll"}, 2},
    {"Dormek only", {u"Pormel.dll", u"DorMek.Dll"}, 3},
    {"none", {u"Pormel.dll", u"Coldra.dll"}, 0},
};

TEST(WorkflowType, DriverFilesNameTheType) {
  for (const DriverFilesCase& testCase : kDriverFilesCases) {
    SCOPED_TRACE(testCase.label);
    WorkflowTestMachine machine(testCase.dependentFiles);
    HANDLE printer = machine.AddPrinter(kPrinter);
    EXPECT_EQ(CacheWorkflowDllName(printer), testCase.expectedType);
    DWORD stored = 0;
    DWORD storedType = 0;
    const bool written = machine.ReadStoredType(kPrinter, stored, storedType);
    EXPECT_EQ(written, testCase.expectedType != 0);
    if (written) {
      EXPECT_EQ(stored, testCase.expectedType);
    }
  }
}

TEST(WorkflowType, DriverWithoutWorkflowLibraryGivesNoObject) {
  WorkflowTestMachine machine({u"Pormel.dll", u"Coldra.dll"});
  HANDLE printer = machine.AddPrinter(kPrinter);
  HMODULE module = nullptr;
  WorkflowBase* workflow = nullptr;
  GetWorkflowObject(printer, module, workflow);
  EXPECT_EQ(workflow, nullptr);
  EXPECT_EQ(module, nullptr);

  // The loader reports the missing stored type, then that none was found.
  EXPECT_EQ(machine.Reports().AssertionsFrom("GetWorkflowObject").size(), 2u);
  EXPECT_EQ(machine.Reports().Assertions().size(), 2u);
  DWORD stored = 0;
  DWORD storedType = 0;
  EXPECT_FALSE(machine.ReadStoredType(kPrinter, stored, storedType));
  for (const char* library : {"Tesmar.dll", "Vorlek.dll", "Dormek.dll"}) {
    EXPECT_FALSE(testsupport::HasModuleHandle(machine.DriverFile(library))) << library;
  }
}

TEST(WorkflowType, CallerHoldingAnObjectIsLeftAlone) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kPrinter);
  HMODULE module = nullptr;
  WorkflowBase* workflow = nullptr;
  GetWorkflowObject(printer, module, workflow);
  ASSERT_NE(workflow, nullptr);
  machine.Reports().Clear();

  WorkflowBase* const held = workflow;
  HMODULE heldModule = module;
  GetWorkflowObject(printer, module, workflow);
  EXPECT_EQ(workflow, held);
  EXPECT_EQ(module, heldModule);
  EXPECT_TRUE(machine.Reports().Records().empty());
  ReleaseWorkflowObject(module, workflow);
}

}  // namespace
