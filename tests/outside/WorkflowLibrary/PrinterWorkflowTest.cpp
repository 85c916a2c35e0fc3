// Our workflow libraries, loaded as the plug-in loads them: their two
// exports, and what their object answers for a printer from its model file
// and its settings, among them the items it writes into and copies within
// the per-PDEV item store it is handed.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/ProductStringLoader.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "outside/WorkflowLibrary/WorkflowLibraryExports.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/PrinterDriverDescription.h"
#include "platform/PrinterPluginModel.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextEdits.h"
#include "tests/support/WorkflowLibrarySwitch.h"

namespace {

constexpr char16_t kPrinter[] = u"Qelvo Office Colour";
constexpr char16_t kSettingsKey[] = u"PrinterDriverData\\WorkflowLibrary";
constexpr char16_t kItemsKey[] = u"PrinterDriverData\\WorkflowLibrary\\Items";
constexpr char16_t kItemCopiesKey[] = u"PrinterDriverData\\WorkflowLibrary\\ItemCopies";

// One of the built libraries, loaded from the build's folder.
class LoadedLibrary {
 public:
  // A library that does not load, or lacks an export, leaves null pointers behind and raises
  // nothing; IsUsable tells the caller.
  explicit LoadedLibrary(const std::string& fileName) {
    const std::u16string path = platform::WindowsPath(testsupport::BuildBinDirectory() / fileName);
    // With this flag, the libraries it depends on are searched for from its own folder, which
    // requires the full path built above.
    m_hModule = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (m_hModule == nullptr) return;
    m_create = reinterpret_cast<PFN_GetWorkflowObject>(GetProcAddress(m_hModule, WORKFLOW_EXPORT_GET_OBJECT));
    m_release = reinterpret_cast<PFN_ReleaseWorkflowObject>(GetProcAddress(m_hModule, WORKFLOW_EXPORT_RELEASE_OBJECT));
  }
  // The code of every object made by the library goes away with it, so each object must have been
  // released before this runs.
  ~LoadedLibrary() {
    if (m_hModule != nullptr) FreeLibrary(m_hModule);
  }
  // Create and Release call through the pointers without checking them, so tests assert this
  // first.
  bool IsUsable() const { return m_create != nullptr && m_release != nullptr; }
  WorkflowBase* Create(HANDLE hPrinter) const {
    WorkflowBase* workflow = m_create(nullptr);
    // The printer is handed over straight after creation, since the object's answers depend on
    // that printer's model and settings. A library that makes no object passes null through.
    if (workflow != nullptr) workflow->SetPrinterHandle(hPrinter);
    return workflow;
  }
  // The object goes back to the library that made it and must not be deleted by the test.
  void Release(WorkflowBase* workflow) const { m_release(workflow); }

 private:
  HMODULE m_hModule = nullptr;
  PFN_GetWorkflowObject m_create = nullptr;
  PFN_ReleaseWorkflowObject m_release = nullptr;
};

// Gives each test its own machine directory, one printer with the sample model, and a workflow
// from Tesmar.dll bound to that printer. Tests then change settings or the model and look at the
// answers.
class PrinterWorkflowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    // The model file is in place before the workflow is created, so the object finds it from the
    // start.
    InstallModel("");
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(kPrinter);
    ASSERT_NE(m_hPrinter, nullptr);
    ASSERT_TRUE(m_library.IsUsable());
    m_workflow = m_library.Create(m_hPrinter);
    ASSERT_NE(m_workflow, nullptr);
  }
  // Runs even when an assertion stopped SetUp early, so the workflow may still be null here.
  void TearDown() override {
    if (m_workflow != nullptr) m_library.Release(m_workflow);
    ClosePrinter(m_hPrinter);
  }

  // The sample model of the test printer, with extra product data members.
  void InstallModel(const std::string& extraProductData) {
    // The extra members go directly behind the opening brace, so text that is not empty has to end
    // with a comma when other members follow it.
    const std::string anchor = "\"productData\": {";
    WriteModel(testsupport::ReplacedOnce(SampleModel(), anchor, anchor + extraProductData));
  }
  // The sample model with its product files ("paths") replaced.
  void InstallModelWithPaths(const std::string& paths) {
    // The searched text has to match the sample model character for character, so an edit of its
    // paths member needs the same edit here. The replacement must be a whole JSON value.
    WriteModel(testsupport::ReplacedOnce(
        SampleModel(), R"("paths": { "16": "QelvoColourOffice4500.margins.ini" })", "\"paths\": " + paths));
  }
  static std::string SampleModel() {
    return testsupport::ReadWholeFile(testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json"));
  }
  // Overwrites the printer's model file. Tests that change the model write it first and then
  // create a second workflow; they do not use the one made by SetUp.
  static void WriteModel(const std::string& model) {
    std::filesystem::create_directories(platform::PrinterDriverFilesFolder());
    testsupport::WriteWholeFile(platform::PrinterDriverFilesFolder() / "QelvoColourOffice4500.qmodel.json", model);
  }

  void SetSetting(const std::u16string& key, const std::u16string& name, DWORD value) {
    // A failed assertion leaves only this helper; the calling test goes on with the setting
    // missing.
    ASSERT_EQ(SetPrinterDataExW(m_hPrinter, key.c_str(), name.c_str(), REG_DWORD,
                                reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
  }
  void SetSetting(const std::u16string& name, DWORD value) { SetSetting(kSettingsKey, name, value); }
  void SetData(const std::u16string& key, const std::u16string& name, DWORD type, const std::vector<BYTE>& data) {
    ASSERT_EQ(SetPrinterDataExW(m_hPrinter, key.c_str(), name.c_str(), type, data.data(),
                                static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  // Declared first and so destroyed last: the library below is loaded after the machine directory
  // is set up and unloaded while it still exists.
  testsupport::TempMachineDirectory m_machine;
  LoadedLibrary m_library{"Tesmar.dll"};
  HANDLE m_hPrinter = nullptr;
  WorkflowBase* m_workflow = nullptr;
};

TEST_F(PrinterWorkflowTest, WithoutSettingsLeavesEverythingToThePlugin) {
  // 77 is a marker: a command that is not handled must leave the result as it was. When a setting
  // makes the command succeed, the next test expects 0 instead.
  DWORD result = 77;
  EXPECT_EQ(m_workflow->Command(nullptr, 1, nullptr, 0, nullptr, nullptr, &result), E_NOTIMPL);
  EXPECT_EQ(result, 77u);
  QOemPdev pdev;
  ByteBuffer devmode;
  EXPECT_EQ(m_workflow->GetJobDevmode(&pdev, devmode), E_NOTIMPL);
  CQString path(u"C:\\job.tmp");
  EXPECT_EQ(m_workflow->ProcessRedirectedJobFile(m_hPrinter, &pdev, m_workflow->GetProductDataObj(), &path), E_NOTIMPL);
  EXPECT_EQ(m_workflow->UpdateRegistryWithDataModelData(m_hPrinter), E_NOTIMPL);
  EXPECT_EQ(m_workflow->CacheDeviceSettingWithDatamodelData(m_hPrinter), E_NOTIMPL);
  EXPECT_EQ(m_workflow->UpdatePublicAndPrivateDevmodeWithDataModelData(m_hPrinter, nullptr), E_NOTIMPL);

  // The text and both flags start with the opposite of the expected answer, which shows that the
  // calls reset their outputs and do not just leave them alone.
  CQString text(u"left over");
  bool found = true;
  EXPECT_EQ(m_workflow->QueryWorkflowValue(m_hPrinter, 11, text, &found), WorkflowBase::VALUE_UNSPECIFIED);
  EXPECT_FALSE(found);
  EXPECT_TRUE(text.IsEmpty());
  bool handled = true;
  EXPECT_FALSE(m_workflow->IsCoverPageAttributeHandledByWorkflow(m_hPrinter, true, &handled));
  EXPECT_FALSE(handled);
  EXPECT_FALSE(m_workflow->LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(1043));
  EXPECT_EQ(m_workflow->GetWorkFlowType(), 1u);
}

TEST_F(PrinterWorkflowTest, SettingsChooseTheAnswers) {
  // The workflow already exists when these values are written, so its answers have to come from
  // the settings as they stand at the call.
  SetSetting(u"CommandResult", S_OK);
  SetSetting(u"RedirectedJobFileResult", S_OK);
  SetSetting(u"HandlesCoverPageAttributes", 1);
  SetSetting(u"LoadsCommonlyUsedDeviceFeatures", 1);
  SetSetting(u"WorkflowType", 2);
  // The value's name is the item number in decimal: asking for item 8 gives 7165, while item 9 has
  // no value and is answered as unspecified with found set to false.
  SetSetting(u"PrinterDriverData\\WorkflowLibrary\\Values", u"8", 7165);

  DWORD result = 77;
  EXPECT_EQ(m_workflow->Command(nullptr, 1, nullptr, 0, nullptr, nullptr, &result), S_OK);
  EXPECT_EQ(result, 0u);
  // A file the workflow takes is left where it is.
  const std::filesystem::path job = m_machine.Path("job.tmp");
  m_machine.WriteFile("job.tmp", "%!PS\n");
  CQString path(platform::WindowsPath(job));
  EXPECT_EQ(m_workflow->ProcessRedirectedJobFile(m_hPrinter, nullptr, m_workflow->GetProductDataObj(), &path), S_OK);
  EXPECT_TRUE(std::filesystem::exists(job));

  bool handled = false;
  EXPECT_TRUE(m_workflow->IsCoverPageAttributeHandledByWorkflow(m_hPrinter, true, &handled));
  EXPECT_TRUE(handled);
  EXPECT_TRUE(m_workflow->LoadCommonlyUsedDeviceFeaturesFromXmlConfigFile(1043));
  EXPECT_EQ(m_workflow->GetWorkFlowType(), 2u);

  CQString text;
  bool found = false;
  EXPECT_EQ(m_workflow->QueryWorkflowValue(m_hPrinter, 8, text, &found), 7165u);
  EXPECT_TRUE(found);
  EXPECT_EQ(m_workflow->QueryWorkflowValue(m_hPrinter, 9, text, &found), WorkflowBase::VALUE_UNSPECIFIED);
  EXPECT_FALSE(found);
  // Device settings are answered from the same values as the workflow query above.
  EXPECT_EQ(m_workflow->GetDeviceSetting(m_hPrinter, 8, text, &found), 7165u);
}

TEST_F(PrinterWorkflowTest, JobDevmodeComesFromThePdevState) {
  // Turns the answer on. From here a missing job devmode is E_FAIL, unlike E_NOTIMPL when the
  // setting is absent.
  SetSetting(u"JobDevmodeResult", S_OK);
  QOemPdev pdev;
  ByteBuffer devmode;
  // Without a job devmode the workflow has nothing to give.
  EXPECT_EQ(m_workflow->GetJobDevmode(&pdev, devmode), E_FAIL);
  ByteBuffer job;
  job.appendAscii(std::string_view("job devmode bytes"));
  pdev.SetItem(QOEMPDEV_ITEM_JOB_DEVMODE, job);
  ASSERT_EQ(m_workflow->GetJobDevmode(&pdev, devmode), S_OK);
  // The buffer's getDword is its byte count, which is why it also serves as the length for memcmp.
  EXPECT_EQ(devmode.getDword(), job.getDword());
  EXPECT_EQ(std::memcmp(devmode.getLpbyte(), job.getLpbyte(), job.getDword()), 0);
}

// The library is built apart from the plug-in and reaches the store only
// through the object it is handed.
TEST_F(PrinterWorkflowTest, ItemScriptWritesIntoTheStoreThePluginReads) {
  // The value's name is the item id in decimal, and its registry type decides what is stored: a
  // string becomes text, a DWORD a number, and binary data raw bytes. Negative ids are allowed.
  SetData(kItemsKey, u"45", REG_SZ, testsupport::WideTextBytes(u"walk-up user"));
  SetData(kItemsKey, u"57", REG_DWORD, testsupport::DwordBytes(1));
  SetData(kItemsKey, u"-2", REG_BINARY, {1, 2, 3});
  // Names that are no item id, and a type that does not fit, are skipped.
  SetData(kItemsKey, u"x7", REG_DWORD, testsupport::DwordBytes(1));
  // An id with a leading zero is refused. Read as a plain number it would land on item 7, which is
  // why item 7 is checked for absence below.
  SetData(kItemsKey, u"07", REG_DWORD, testsupport::DwordBytes(1));
  SetData(kItemsKey, u"8", REG_MULTI_SZ, testsupport::WideTextBytes(u"a"));
  QOemPdev pdev;
  // Enabling the PDEV is what runs the script, so all values must be written before this call.
  ASSERT_EQ(m_workflow->EnablePDEV(nullptr, nullptr, &pdev, kPrinter, 0, nullptr, 0, nullptr, 0, nullptr, nullptr),
            S_OK);

  CQString user;
  DWORD collation = 0;
  ByteBuffer bytes;
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_USER_NAME, user));
  EXPECT_EQ(user, CQString(u"walk-up user"));
  ASSERT_TRUE(pdev.GetItem(QOEMPDEV_ITEM_DRIVER_COLLATION, collation));
  EXPECT_EQ(collation, 1u);
  ASSERT_TRUE(pdev.GetItem(-2, bytes));
  EXPECT_EQ(bytes.bytes(), (std::vector<BYTE>{1, 2, 3}));
  for (LONG skipped : {7, 8}) EXPECT_FALSE(pdev.GetItem(skipped, bytes)) << skipped;
}

TEST_F(PrinterWorkflowTest, ItemScriptReadsWhatThePluginStored) {
  // Here the name is the target item and the data is the source item: 200 receives a copy of the
  // job id.
  SetData(kItemCopiesKey, u"200", REG_DWORD, testsupport::DwordBytes(QOEMPDEV_ITEM_JOB_ID));
  SetData(kItemCopiesKey, u"201", REG_DWORD, testsupport::DwordBytes(QOEMPDEV_ITEM_DOCUMENT_NAME));
  // An absent source copies nothing.
  SetData(kItemCopiesKey, u"202", REG_DWORD, testsupport::DwordBytes(9));
  QOemPdev pdev;
  // The braces fix the item's type as DWORD, and the copy is read back below with that same type.
  pdev.SetItem(QOEMPDEV_ITEM_JOB_ID, DWORD{31});
  pdev.SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"report.pdf"));
  DWORD result = 0;
  // The copies are made although the command itself is answered with E_NOTIMPL, because no
  // CommandResult is set. The source items must be stored before this call.
  ASSERT_EQ(m_workflow->Command(nullptr, PSINJECT_BEGINPAGESETUP, nullptr, 0, &pdev, nullptr, &result), E_NOTIMPL);

  DWORD jobId = 0;
  CQString document;
  ByteBuffer absent;
  ASSERT_TRUE(pdev.GetItem(200, jobId));
  EXPECT_EQ(jobId, 31u);
  ASSERT_TRUE(pdev.GetItem(201, document));
  EXPECT_EQ(document, CQString(u"report.pdf"));
  EXPECT_FALSE(pdev.GetItem(202, absent));
}

TEST_F(PrinterWorkflowTest, ProductDataAndStringsComeFromThePrintersModel) {
  ProductData* productData = m_workflow->GetProductDataObj();
  ASSERT_NE(productData, nullptr);
  // The expected values repeat what the sample model file holds, so a change there has to be made
  // here too.
  EXPECT_EQ(productData->GetModelName(), u"Qelvo Colour Office 4500");
  EXPECT_EQ(productData->GetPrinterProductUniqueId(), u"M130");
  EXPECT_EQ(productData->GetControllerFamily(), 8430);
  ProductStringLoader* strings = m_workflow->GetProductStringLoader();
  ASSERT_NE(strings, nullptr);
  EXPECT_EQ(strings->LoadStringW(1311), u"Custom size (%s)");
  // The sample model names no help pages.
  EXPECT_TRUE(m_workflow->GetHelpLocation(nullptr).IsEmpty());
}

TEST_F(PrinterWorkflowTest, HelpLocationKeepsEveryPercentAndOneTopicPlace) {
  // The raw string keeps both backslashes for JSON, which reads them as one, so the path in the
  // model is help\100%20pages.
  InstallModelWithPaths(R"({ "9": "help\\100%20pages" })");
  WorkflowBase* workflow = m_library.Create(m_hPrinter);
  ASSERT_NE(workflow, nullptr);
  const CQString fromModel = workflow->GetHelpLocation(nullptr);
  // Only the tail is looked for, so the test does not depend on what stands before it. The answer
  // adds a backslash and one %s for the topic.
  EXPECT_NE(fromModel.View().find(u"help\\100%20pages\\%s"), std::u16string_view::npos) << fromModel.ToUtf8();
  EXPECT_EQ(fromModel.View().find(u"%%"), std::u16string_view::npos) << fromModel.ToUtf8();

  // A location the printer's settings name wins, as given.
  const std::u16string named = u"http://help.example/a%20b/%s.htm";
  // The registry data has to include the terminating zero, hence size() + 1 characters, passed on
  // as bytes.
  SetData(kSettingsKey, u"HelpLocation", REG_SZ,
          std::vector<BYTE>(reinterpret_cast<const BYTE*>(named.c_str()),
                            reinterpret_cast<const BYTE*>(named.c_str() + named.size() + 1)));
  EXPECT_EQ(workflow->GetHelpLocation(nullptr), CQString(named));
  m_library.Release(workflow);
}

TEST_F(PrinterWorkflowTest, UnreadableModelLeavesTheProductDataEmpty) {
  // The paths member is a string where an object is expected. That one wrong member is enough to
  // leave the product data and the strings uninitialised, although the rest of the model is
  // unchanged.
  InstallModelWithPaths(R"("not an object")");
  WorkflowBase* workflow = m_library.Create(m_hPrinter);
  ASSERT_NE(workflow, nullptr);
  // The workflow is still created and still returns both objects, so callers have to ask
  // IsInitialized and cannot rely on a null pointer.
  EXPECT_FALSE(workflow->GetProductDataObj()->IsInitialized());
  EXPECT_FALSE(workflow->GetProductStringLoader()->IsInitialized());
  m_library.Release(workflow);
}

// Works without the fixture and installs no model, so the type has to be reported without one.
TEST(WorkflowLibraries, EachReportsItsOwnTypeAndCanBeSwitchedOff) {
  testsupport::TempMachineDirectory machine;
  testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(kPrinter, &printer, nullptr));
  // Written before any library is asked for an object. It names only Vorlek, so the other two show
  // that the switch works for each library separately.
  testsupport::SetWorkflowLibraryCreatesObjects(u"Vorlek", false);
  const struct {
    const char* file;
    DWORD type;
    bool creates;
  } libraries[] = {{"Tesmar.dll", 1, true}, {"Vorlek.dll", 2, false}, {"Dormek.dll", 3, true}};
  for (const auto& entry : libraries) {
    SCOPED_TRACE(entry.file);
    // Lives for one pass of the loop, so each library is unloaded before the next is loaded, and
    // its workflow has to be released before the pass ends.
    LoadedLibrary library(entry.file);
    ASSERT_TRUE(library.IsUsable());
    // Cleared first, so that the error checked below must have been set while this object was
    // being created or refused.
    SetLastError(ERROR_SUCCESS);
    WorkflowBase* workflow = library.Create(printer);
    if (!entry.creates) {
      EXPECT_EQ(workflow, nullptr);
      EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
      continue;
    }
    ASSERT_NE(workflow, nullptr);
    EXPECT_EQ(workflow->GetWorkFlowType(), entry.type);
    library.Release(workflow);
  }
  ClosePrinter(printer);
}

}  // namespace
