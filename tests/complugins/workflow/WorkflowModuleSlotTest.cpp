// The module slots: a library is loaded once per process and type, kept for
// the objects made from it, and released only when nothing can use it.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "complugins/workflow/WorkflowModuleSlot.h"
#include "outside/Brannel/ProductData.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "platform/Modules.h"
#include "tests/complugins/workflow/WorkflowTestMachine.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/WorkflowLibrarySwitch.h"

namespace {

using testsupport::HasModuleHandle;
using workflowtest::StoredType;
using workflowtest::WorkflowTestMachine;

constexpr char16_t kFirstPrinter[] = u"Qelvo Office Colour";
constexpr char16_t kSecondPrinter[] = u"Qelvo Office Colour 2";

TEST(WorkflowModuleSlot, LibraryIsLoadedOncePerType) {
  WorkflowTestMachine machine;
  HANDLE first = machine.AddPrinter(kFirstPrinter, StoredType(2));
  HANDLE second = machine.AddPrinter(kSecondPrinter, StoredType(2));

  HMODULE firstModule = nullptr;
  WorkflowBase* firstObject = nullptr;
  GetWorkflowObject(first, firstModule, firstObject);
  ASSERT_NE(firstObject, nullptr);
  EXPECT_EQ(GetWorkflowModuleSlot(2)->GetModule(), firstModule);

  // Nothing is loaded for the second printer: with the file gone, the object
  // still comes from the module in the slot.
  std::filesystem::remove(machine.DriverFile("Vorlek.dll"));
  HMODULE secondModule = nullptr;
  WorkflowBase* secondObject = nullptr;
  GetWorkflowObject(second, secondModule, secondObject);
  ASSERT_NE(secondObject, nullptr);
  EXPECT_EQ(secondModule, firstModule);
  EXPECT_NE(secondObject, firstObject);
  EXPECT_TRUE(machine.Reports().Assertions().empty());

  EXPECT_EQ(firstObject->GetWorkFlowType(), 2u);
  EXPECT_EQ(secondObject->GetWorkFlowType(), 2u);
  ReleaseWorkflowObject(firstModule, firstObject);
  ReleaseWorkflowObject(secondModule, secondObject);
  // Releasing objects leaves the library in its slot.
  EXPECT_EQ(GetWorkflowModuleSlot(2)->GetModule(), firstModule);
  EXPECT_TRUE(HasModuleHandle(machine.DriverFile("Vorlek.dll")));
}

TEST(WorkflowModuleSlot, FailedCreationKeepsTheLibraryOfLiveObjects) {
  WorkflowTestMachine machine;
  HANDLE first = machine.AddPrinter(kFirstPrinter, StoredType(1));
  HANDLE second = machine.AddPrinter(kSecondPrinter, StoredType(1));

  HMODULE liveModule = nullptr;
  WorkflowBase* live = nullptr;
  GetWorkflowObject(first, liveModule, live);
  ASSERT_NE(live, nullptr);

  testsupport::SetWorkflowLibraryCreatesObjects(u"Tesmar", false);
  HMODULE module = nullptr;
  WorkflowBase* failed = nullptr;
  GetWorkflowObject(second, module, failed);
  EXPECT_EQ(failed, nullptr);
  EXPECT_EQ(module, nullptr);
  const auto reports = machine.Reports().AssertionsFrom("GetWorkflowObject");
  ASSERT_EQ(reports.size(), 1u);
  // The module came from the slot: no path was made for it, and the report
  // names none.
  EXPECT_EQ(reports[0].message.Find(u"Tesmar.dll"), -1) << reports[0].message.ToUtf8();

  // The library stays loaded for the object that is alive, which still works.
  EXPECT_EQ(GetWorkflowModuleSlot(1)->GetModule(), liveModule);
  EXPECT_EQ(live->GetWorkFlowType(), 1u);
  EXPECT_EQ(live->GetProductDataObj()->GetModelName(), u"Qelvo Colour Office 4500");
  ReleaseWorkflowObject(liveModule, live);
}

TEST(WorkflowModuleSlot, FailedCreationReleasesTheLibraryItLoaded) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kFirstPrinter, StoredType(3));
  testsupport::SetWorkflowLibraryCreatesObjects(u"Dormek", false);

  HMODULE module = nullptr;
  WorkflowBase* workflow = nullptr;
  GetWorkflowObject(printer, module, workflow);
  EXPECT_EQ(workflow, nullptr);
  EXPECT_EQ(module, nullptr);
  // The report names the library this call loaded.
  const auto reports = machine.Reports().AssertionsFrom("GetWorkflowObject");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.Find(machine.DriverFileWindowsPath("Dormek.dll")), -1) << reports[0].message.ToUtf8();
  EXPECT_EQ(GetWorkflowModuleSlot(3)->GetModule(), nullptr);
  EXPECT_FALSE(HasModuleHandle(machine.DriverFile("Dormek.dll")));
}

TEST(WorkflowModuleSlot, SlotKeepsExactlyOneLoadReference) {
  WorkflowTestMachine machine;
  const std::u16string path = machine.DriverFileWindowsPath("Tesmar.dll");
  HMODULE loaded = LoadLibraryExW(path.c_str(), nullptr, 0);
  HMODULE loadedAgain = LoadLibraryExW(path.c_str(), nullptr, 0);
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loadedAgain, loaded);

  // Storing the same library again frees the reference the slot held.
  SetWorkflowModuleHandle(1, loaded);
  SetWorkflowModuleHandle(1, loadedAgain);
  EXPECT_TRUE(HasModuleHandle(machine.DriverFile("Tesmar.dll")));
  // Types that name no slot change nothing.
  SetWorkflowModuleHandle(0, nullptr);
  SetWorkflowModuleHandle(4, nullptr);
  EXPECT_EQ(GetWorkflowModuleSlot(1)->GetModule(), loaded);
  SetWorkflowModuleHandle(1, nullptr);
  EXPECT_FALSE(HasModuleHandle(machine.DriverFile("Tesmar.dll")));
}

TEST(WorkflowModuleSlot, ConcurrentLoadsLeaveOneReference) {
  WorkflowTestMachine machine;
  std::vector<HANDLE> printers;
  for (int index = 0; index < 4; ++index) {
    // No cached type: every first call loads the library itself.
    printers.push_back(machine.AddPrinter(u"Qelvo Office Colour " + std::u16string(1, u'A' + index)));
  }
  std::vector<std::thread> threads;
  for (HANDLE printer : printers) {
    threads.emplace_back([printer] {
      for (int round = 0; round < 5; ++round) {
        HMODULE module = nullptr;
        WorkflowBase* workflow = nullptr;
        GetWorkflowObject(printer, module, workflow);
        EXPECT_NE(workflow, nullptr);
        if (workflow != nullptr) {
          EXPECT_EQ(workflow->GetWorkFlowType(), 2u);
        }
        ReleaseWorkflowObject(module, workflow);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  ASSERT_TRUE(HasModuleHandle(machine.DriverFile("Vorlek.dll")));
  SetWorkflowModuleHandle(2, nullptr);
  EXPECT_FALSE(HasModuleHandle(machine.DriverFile("Vorlek.dll")));
}

}  // namespace
