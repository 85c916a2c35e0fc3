// WorkflowObject, the holder of the printer's workflow library object.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "complugins/workflow/WorkflowLibraryLoader.h"
#include "complugins/workflow/WorkflowModuleSlot.h"
#include "complugins/workflow/WorkflowObject.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "platform/Modules.h"
#include "tests/complugins/workflow/WorkflowTestMachine.h"
#include "tests/support/BuiltModules.h"

namespace {

using workflowtest::StoredType;
using workflowtest::WorkflowTestMachine;

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";

// The name in method is compared letter for letter with both the exception's GetMethod() and the
// recorded trace, so it must carry the class prefix exactly as the holder reports it.
struct HolderOperation {
  const char* method;
  std::function<void(WorkflowObject&)> call;
};

// Null arguments are enough here, because each call is expected to throw before it has a library
// object to pass them to.
const HolderOperation kOperationsNeedingTheObject[] = {
    {"WorkflowObject::GetWorkflowPtr", [](WorkflowObject& holder) { holder.GetWorkflowPtr(); }},
    {"WorkflowObject::GetProductDataObj", [](WorkflowObject& holder) { holder.GetProductDataObj(); }},
    {"WorkflowObject::GetWorkFlowType", [](WorkflowObject& holder) { holder.GetWorkFlowType(); }},
    {"WorkflowObject::UpdateRegistryWithDataModelData",
     [](WorkflowObject& holder) { holder.UpdateRegistryWithDataModelData(nullptr); }},
    {"WorkflowObject::CacheDeviceSettingWithDatamodelData",
     [](WorkflowObject& holder) { holder.CacheDeviceSettingWithDatamodelData(nullptr); }},
    {"WorkflowObject::UpdatePublicAndPrivateDevmodeWithDataModelData",
     [](WorkflowObject& holder) { holder.UpdatePublicAndPrivateDevmodeWithDataModelData(nullptr, nullptr); }},
    {"WorkflowObject::SetApplicationFeatureServicesBase",
     [](WorkflowObject& holder) { holder.SetApplicationFeatureServicesBase(nullptr); }},
    {"WorkflowObject::SetDataSourceProviderPtr",
     [](WorkflowObject& holder) { holder.SetDataSourceProviderPtr(nullptr); }},
    {"WorkflowObject::LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile",
     [](WorkflowObject& holder) { holder.LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(); }},
};

// A bare recorder will do, as no printer or library should be touched. Each row gets a new holder
// and a cleared recorder, so the single trace counted below belongs to that row alone.
TEST(WorkflowObject, UseBeforeInitialisationThrowsAfterItsTrace) {
  testsupport::ReportRecorder reports;
  for (const HolderOperation& operation : kOperationsNeedingTheObject) {
    SCOPED_TRACE(operation.method);
    reports.Clear();
    WorkflowObject holder;
    CQString thrown;
    try {
      // If the call returns normally, ADD_FAILURE records it and execution goes on, so the trace
      // checks still run for that row.
      operation.call(holder);
      ADD_FAILURE() << "no exception";
    } catch (const ExceptionWorkflowObjectNotInitialized& exception) {
      // Kept outside the try block so that the trace can be checked against the very text the
      // exception carried.
      thrown = exception.GetExceptionMesage();
      EXPECT_FALSE(thrown.IsEmpty());
      EXPECT_EQ(exception.GetMethod(), operation.method);
    }
    // One trace, from the method, that names the exception and carries its message.
    const auto traces = reports.Traces();
    // This has to stop the test when it fails, since the lines below index the first trace.
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0].method, operation.method);
    EXPECT_NE(traces[0].message.Find(u"ExceptionWorkflowObjectNotInitialized"), -1) << traces[0].message.ToUtf8();
    EXPECT_NE(traces[0].message.Find(thrown), -1) << traces[0].message.ToUtf8();
    // Nothing was asked of any library.
    EXPECT_TRUE(reports.Assertions().empty());
  }
}

TEST(WorkflowObject, InitialisesOnceAndHandsOutTheLibraryObject) {
  WorkflowTestMachine machine;
  // Stored type 1 selects Tesmar.dll, which is why that file is the one removed below and why the
  // holder later answers 1.
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
  WorkflowObject holder;
  EXPECT_FALSE(holder.IsWorkflowInitialized());
  ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  EXPECT_TRUE(holder.IsWorkflowInitialized());
  WorkflowBase* workflow = holder.GetWorkflowPtr();
  ASSERT_NE(workflow, nullptr);

  // A second call loads nothing: it holds even with the library file gone.
  std::filesystem::remove(machine.DriverFile("Tesmar.dll"));
  EXPECT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  EXPECT_EQ(holder.GetWorkflowPtr(), workflow);

  EXPECT_EQ(holder.GetWorkFlowType(), 1u);
  // The pointers themselves are compared: the holder must pass on the library object's own product
  // data, not a copy.
  EXPECT_EQ(holder.GetProductDataObj(), workflow->GetProductDataObj());
  EXPECT_EQ(holder.GetProductDataObj()->GetModelName(), u"Qelvo Colour Office 4500");
  EXPECT_TRUE(machine.Reports().Assertions().empty());
}

TEST(WorkflowObject, ForwardsToTheLibraryObject) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(2));
  WorkflowObject holder;
  ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  EXPECT_EQ(holder.UpdateRegistryWithDataModelData(printer), E_NOTIMPL);
  // The answer follows the printer's data at the time of each call: E_NOTIMPL while
  // DataModelResult is absent, S_FALSE once it is set, with no new initialisation between. S_FALSE
  // differs from S_OK, so a holder that returned a fixed success code would fail here.
  machine.SetPrinterDword(kPrinter, u"PrinterDriverData\\WorkflowLibrary", u"DataModelResult", S_FALSE);
  EXPECT_EQ(holder.UpdateRegistryWithDataModelData(printer), S_FALSE);
  EXPECT_EQ(holder.CacheDeviceSettingWithDatamodelData(printer), S_FALSE);
  EXPECT_EQ(holder.UpdatePublicAndPrivateDevmodeWithDataModelData(printer, nullptr), S_FALSE);

  // The two pointers go into the library object; a null one is reported and
  // stored all the same.
  auto* services = reinterpret_cast<ApplicationFeatureServicesBase*>(&holder);
  // Both addresses serve only as distinct non-null markers to compare. Neither points to an object
  // of the type it is cast to, so nothing may call through them.
  auto* provider = reinterpret_cast<DataSourceProvider*>(&machine);
  holder.SetApplicationFeatureServicesBase(services);
  holder.SetDataSourceProviderPtr(provider);
  EXPECT_EQ(holder.GetWorkflowPtr()->m_pApplicationFeatureServicesBase, services);
  EXPECT_EQ(holder.GetWorkflowPtr()->m_pDataSourceProvider, provider);
  // Checked before the null calls, to show that non-null pointers cause no report.
  EXPECT_TRUE(machine.Reports().Assertions().empty());
  // The member held a marker until now, so reading null back proves that the null was stored and
  // not just reported.
  holder.SetDataSourceProviderPtr(nullptr);
  EXPECT_EQ(holder.GetWorkflowPtr()->m_pDataSourceProvider, nullptr);
  holder.SetApplicationFeatureServicesBase(nullptr);
  EXPECT_EQ(holder.GetWorkflowPtr()->m_pApplicationFeatureServicesBase, nullptr);
  EXPECT_EQ(machine.Reports().AssertionsFrom("WorkflowObject::SetDataSourceProviderPtr").size(), 1u);
  EXPECT_EQ(machine.Reports().AssertionsFrom("WorkflowObject::SetApplicationFeatureServicesBase").size(), 1u);
}

TEST(WorkflowObject, CommonlyUsedDeviceFeaturesQuestionHasItsOwnWording) {
  WorkflowObject holder;
  CQString tracker;
  CQString other;
  try {
    holder.LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile();
  } catch (const ExceptionWorkflowObjectNotInitialized& exception) {
    tracker = exception.GetExceptionMesage();
  }
  try {
    holder.GetWorkflowPtr();
  } catch (const ExceptionWorkflowObjectNotInitialized& exception) {
    other = exception.GetExceptionMesage();
  }
  // Had a call not thrown, its string would still be empty and Find would give -1, so these two
  // checks also cover a missing exception. The fragments are matched literally and must change
  // together with the holder's messages.
  EXPECT_NE(tracker.Find(u"has not bee successfully"), -1) << tracker.ToUtf8();
  EXPECT_NE(other.Find(u"Attempted to us a"), -1) << other.ToUtf8();
}

TEST(WorkflowObject, CommonlyUsedDeviceFeaturesAnswerIsTheLibrarys) {
  WorkflowTestMachine machine;
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
  WorkflowObject holder;
  ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  // The same object answers false and then true after only the printer's data changed, so the
  // answer must not be remembered from the first call.
  EXPECT_FALSE(holder.LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile());
  machine.SetPrinterDword(kPrinter, u"PrinterDriverData\\WorkflowLibrary", u"LoadsCommonlyUsedDeviceFeatures", 1);
  EXPECT_TRUE(holder.LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile());
}

TEST(WorkflowObject, FailedInitialisationIsTriedAgain) {
  // Pormel.dll names no workflow library and the printer has no stored type, so the loader has
  // nothing to choose from.
  WorkflowTestMachine machine({u"Pormel.dll"});
  HANDLE printer = machine.AddPrinter(kPrinter);
  WorkflowObject holder;
  EXPECT_FALSE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  EXPECT_FALSE(holder.IsWorkflowInitialized());
  // The loader reports that the type is not stored and that none is found.
  const size_t reportsOfOneTry = machine.Reports().AssertionsFrom("GetWorkflowObject").size();
  EXPECT_EQ(reportsOfOneTry, 2u);
  EXPECT_FALSE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  // The recorder is not cleared between the tries, so two full tries add up to 4 reports. A holder
  // that remembered its failure would leave the count at 2.
  EXPECT_EQ(machine.Reports().AssertionsFrom("GetWorkflowObject").size(), 2 * reportsOfOneTry);
  // A failed try leaves the holder in the same state as one that was never initialised.
  EXPECT_THROW(holder.GetWorkflowPtr(), ExceptionWorkflowObjectNotInitialized);
}

TEST(WorkflowObject, NullPrinterHandleIsReportedAndTheLoaderStillAsked) {
  WorkflowTestMachine machine;
  WorkflowObject holder;
  EXPECT_FALSE(holder.InitializeWorkflowIfNotAlreadyInitialized(nullptr));
  const auto reports = machine.Reports().AssertionsFrom("WorkflowObject::InitializeWorkflowIfNotAlreadyInitialized");
  ASSERT_EQ(reports.size(), 1u);
  // Accepts a report without a message as well as one with an empty message.
  EXPECT_FALSE(reports[0].hasMessage && !reports[0].message.IsEmpty());
  // The loader's own reports are the evidence that the null handle was still passed on to it.
  EXPECT_FALSE(machine.Reports().AssertionsFrom("GetWorkflowObject").empty());
}

// The counting library, installed as Tesmar: what it made and released.
void Counts(long& made, long& released) {
  using CountsFunction = void (*)(long*, long*);
  // Needs a library already loaded for type 1. A failed ASSERT returns from this helper only, so
  // the caller goes on with its old numbers and its own checks then fail.
  HMODULE module = GetWorkflowModuleSlot(1)->GetModule();
  ASSERT_NE(module, nullptr);
  auto counts = reinterpret_cast<CountsFunction>(GetProcAddress(module, "WorkflowTestCounts"));
  ASSERT_NE(counts, nullptr);
  counts(&made, &released);
}

TEST(WorkflowObject, LibraryObjectIsReleasedExactlyOnce) {
  WorkflowTestMachine machine;
  // Must come before the first initialisation: once slot 1 holds a library, later objects are made
  // from that module and the file is not consulted.
  machine.InstallModuleAs("WorkflowTestCounting.dll", "Tesmar.dll");
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
  long made = 0;
  long released = 0;
  {
    WorkflowObject holder;
    ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
    ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
    Counts(made, released);
    // Two initialisations, one object: the second call must not make another.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(released, 0);
  }
  // The holder's destructor has run by now. The counts can still be read because the slot, not the
  // holder, keeps the library loaded.
  Counts(made, released);
  EXPECT_EQ(released, 1);

  {
    WorkflowObject holder;
    ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
    holder.UninitializeWorkflow();
    EXPECT_FALSE(holder.IsWorkflowInitialized());
    Counts(made, released);
    // The counts are running totals for the loaded library: one release from the first block and
    // one from this explicit call make 2.
    EXPECT_EQ(released, 2);
    // Neither this second call nor the destructor after it may release again; the final total of 2
    // checks both.
    holder.UninitializeWorkflow();
  }
  {
    // A holder without an object must add nothing to either total when it is destroyed.
    WorkflowObject neverInitialised;
  }
  Counts(made, released);
  EXPECT_EQ(made, 2);
  EXPECT_EQ(released, 2);
  // The library stays loaded in its slot.
  EXPECT_TRUE(testsupport::HasModuleHandle(machine.DriverFile("Tesmar.dll")));
  EXPECT_TRUE(machine.Reports().Assertions().empty());
}

TEST(WorkflowObject, LibraryWithoutReleaseExportIsReported) {
  WorkflowTestMachine machine;
  machine.InstallModuleAs("WorkflowTestNoRelease.dll", "Tesmar.dll");
  HANDLE printer = machine.AddPrinter(kPrinter, StoredType(1));
  WorkflowObject holder;
  ASSERT_TRUE(holder.InitializeWorkflowIfNotAlreadyInitialized(printer));
  // Saved now because the holder gives up its pointer below, while the object itself stays alive
  // for the test to free.
  WorkflowBase* workflow = holder.GetWorkflowPtr();

  holder.UninitializeWorkflow();
  // The holder counts as uninitialised even though the library could not release the object.
  EXPECT_FALSE(holder.IsWorkflowInitialized());
  // One report, that names the missing export and the last error's text.
  const auto reports = machine.Reports().AssertionsFrom("ReleaseWorkflowObject");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].message.Find(u"ReleaseWorkflowObject"), -1) << reports[0].message.ToUtf8();
  // This is the Windows text for the error GetProcAddress sets when a module lacks the export.
  EXPECT_NE(reports[0].message.Find(u"The specified procedure could not be found."), -1) << reports[0].message.ToUtf8();

  using ReleaseFunction = void (*)(WorkflowBase*);
  // The module is still in its slot, so its differently named test export can be found there.
  auto release = reinterpret_cast<ReleaseFunction>(
      GetProcAddress(GetWorkflowModuleSlot(1)->GetModule(), "TestReleaseWorkflowObject"));
  ASSERT_NE(release, nullptr);
  // Frees the object while its library is loaded; the machine's destructor empties the slot at the
  // end of the test.
  release(workflow);
}

}  // namespace
