// The print-time devmode validation through the built user-interface
// library: loaded for real from the plug-in's own folder of a temporary
// machine (a stand-in module plays the plug-in), with library files that
// are missing, not regular, writable by others or without the export, and
// the library's answers scripted by the printer's data.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/module/ModuleInstance.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* PRINTER = u"Validation Printer";
constexpr const char* METHOD = "RenBase::InstantiateDataModelAndValidatePrintTimeDevmode";
// An option of the sample model whose offered values are 5023 and 5026.
constexpr AttributeBytesFeatureId FEAT_RESOLUTION = 8;
constexpr LONG VAL_RESOLUTION_DEFAULT = 5023;
constexpr LONG VAL_NOT_OFFERED = 9999;

class ValidatingRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
  WorkflowWrapperWithRenderingDataModel* Held() const { return m_apWorkflowWrapperWithRenderingDataModel; }
  HMODULE Library() const { return m_hQelvoUI; }
};

// The job's devmode with the resolution option in its settings.
class JobDevmode {
 public:
  explicit JobDevmode(LONG resolution) : m_devmode(devmodetest::CoreLayout::PostScript) {
    AttributeBytesRawList settings;
    settings.AddOptionValue(FEAT_RESOLUTION, resolution);
    PersistentAttributes attributes;
    attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);
    QDevmode writer(m_devmode.Get());
    writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
    if (!writer.GenerateBinary()) throw std::runtime_error("the test devmode's block takes no settings");
  }
  DEVMODEW* Get() { return m_devmode.Get(); }
  std::vector<BYTE> Bytes() { return {m_devmode.Bytes(), m_devmode.Bytes() + m_devmode.Size()}; }
  LONG Resolution() {
    bool fFound = false;
    QDevmode reader(m_devmode.Get());
    const LONG value = reader.GetOptionValueFromAttributeBytes(FEAT_RESOLUTION, &fFound);
    return fFound ? value : -1;
  }

 private:
  devmodetest::TestDevmode m_devmode;
};

class PrintTimeValidation : public ::testing::Test {
 protected:
  PrintTimeValidation() {
    testsupport::InstallBuiltModule("WorkflowTestPluginStandIn.dll", platform::PrinterDriverFilesFolder());
    fs::copy_file(testsupport::SampleDriverFile("QelvoColourOffice4500.qmodel.json"),
                  platform::PrinterDriverFilesFolder() / "QelvoColourOffice4500.qmodel.json");
    m_hPluginStandIn =
        LoadLibraryExW(platform::WindowsPath(DriverFile("WorkflowTestPluginStandIn.dll")).c_str(), nullptr, 0);
    if (m_hPluginStandIn == nullptr) throw std::runtime_error("cannot load the plug-in stand-in");
    ghInstance = m_hPluginStandIn;
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(PRINTER));
    if (!OpenPrinterW(PRINTER, &m_hPrinter, nullptr)) throw std::runtime_error("cannot open the printer");
  }
  ~PrintTimeValidation() override {
    ClosePrinter(m_hPrinter);
    ghInstance = nullptr;
    FreeLibrary(m_hPluginStandIn);
  }

  static fs::path DriverFile(const std::string& name) { return platform::PrinterDriverFilesFolder() / name; }
  static void InstallOstrel(const std::string& built = "Ostrel.dll") {
    testsupport::InstallBuiltModule(built, platform::PrinterDriverFilesFolder(), "Ostrel.dll");
  }
  // The printer's script for the library's answer ("" for none).
  void Script(std::u16string_view text) {
    HANDLE printer = testsupport::OpenPrinterWithAllAccess(PRINTER);
    ASSERT_NE(printer, nullptr);
    const std::vector<BYTE> bytes = testsupport::WideTextBytes(text);
    EXPECT_EQ(SetPrinterDataExW(printer, u"PrinterDriverData", u"PrintTimeValidationScript", REG_SZ, bytes.data(),
                                static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    ClosePrinter(printer);
  }
  size_t ValidationReports() const { return m_reports.AssertionsFrom(METHOD).size(); }

  testsupport::TempMachineDirectory m_machine;
  testsupport::ReportRecorder m_reports;
  HMODULE m_hPluginStandIn = nullptr;
  HANDLE m_hPrinter = nullptr;
};

TEST_F(PrintTimeValidation, BuildsTheModelAndWritesTheSettledSettingsIntoTheDevmode) {
  InstallOstrel();
  ValidatingRenBase base;
  JobDevmode devmode(VAL_NOT_OFFERED);
  ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  ASSERT_NE(base.Held(), nullptr);
  FeatureServices* pServices = base.Held()->GetFeatureServices();
  ASSERT_NE(pServices, nullptr);
  EXPECT_EQ(base.Held()->GetDataModelManager() != nullptr, true);
  EXPECT_NE(base.Held()->GetDataModelHolder().GetMsDevmodeValueMapper(), nullptr);
  EXPECT_EQ(base.Held()->GetDataModelHolder().GetCapabilitySource(), pServices);
  // The value the model does not offer was settled to its default, in the
  // model and in the devmode's bytes.
  EXPECT_EQ(pServices->GetOptionFeature(SettingIdentifier(static_cast<int>(FEAT_RESOLUTION))).GetValue().GetValueEnum(),
            VAL_RESOLUTION_DEFAULT);
  EXPECT_EQ(devmode.Resolution(), VAL_RESOLUTION_DEFAULT);
  EXPECT_EQ(ValidationReports(), 0u);
}

TEST_F(PrintTimeValidation, SettledDevmodeKeepsItsSizeAndValidSettings) {
  InstallOstrel();
  ValidatingRenBase base;
  JobDevmode devmode(VAL_RESOLUTION_DEFAULT);
  const std::vector<BYTE> before = devmode.Bytes();
  ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  EXPECT_EQ(devmode.Get()->dmSize, reinterpret_cast<const DEVMODEW*>(before.data())->dmSize);
  EXPECT_EQ(devmode.Get()->dmDriverExtra, reinterpret_cast<const DEVMODEW*>(before.data())->dmDriverExtra);
  EXPECT_EQ(devmode.Resolution(), VAL_RESOLUTION_DEFAULT);
}

// A library that cannot be loaded: reported, nothing held, the devmode as
// it was; each later call tries the load again.
TEST_F(PrintTimeValidation, LibraryThatDoesNotLoadIsReportedAndLeavesTheDevmode) {
  struct Case {
    const char* name;
    void (*prepare)();
  };
  const Case cases[] = {
      {"missing", [] {}},
      {"a folder", [] { fs::create_directory(DriverFile("Ostrel.dll")); }},
      {"a link to the library",
       [] {
         testsupport::InstallBuiltModule("Ostrel.dll", platform::PrinterDriverFilesFolder(), "OstrelTarget.dll");
         fs::create_symlink(DriverFile("OstrelTarget.dll"), DriverFile("Ostrel.dll"));
       }},
      {"writable by others",
       [] {
         InstallOstrel();
         fs::permissions(DriverFile("Ostrel.dll"), fs::perms::others_write, fs::perm_options::add);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(DriverFile("Ostrel.dll"));
    fs::remove_all(DriverFile("OstrelTarget.dll"));
    c.prepare();
    const size_t reportsBefore = ValidationReports();
    ValidatingRenBase base;
    JobDevmode devmode(VAL_NOT_OFFERED);
    const std::vector<BYTE> before = devmode.Bytes();
    EXPECT_FALSE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
    EXPECT_FALSE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
    EXPECT_EQ(base.Library(), nullptr);
    EXPECT_EQ(base.Held(), nullptr);
    EXPECT_EQ(devmode.Bytes(), before);
    EXPECT_EQ(ValidationReports() - reportsBefore, 2u);
    EXPECT_FALSE(testsupport::IsLoadedFromFile(DriverFile("OstrelTarget.dll")));
  }
}

// A library without the export: reported, and the object held from before
// stays (the answer says so).
TEST_F(PrintTimeValidation, LibraryWithoutTheExportKeepsTheHeldObject) {
  InstallOstrel("OstrelWithoutExport.dll");
  ValidatingRenBase base;
  JobDevmode devmode(VAL_NOT_OFFERED);
  const std::vector<BYTE> before = devmode.Bytes();
  EXPECT_FALSE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  EXPECT_NE(base.Library(), nullptr);
  EXPECT_EQ(devmode.Bytes(), before);
  EXPECT_EQ(ValidationReports(), 1u);
}

TEST_F(PrintTimeValidation, ScriptedAnswersReplaceOrKeepTheHeldObject) {
  InstallOstrel();
  ValidatingRenBase base;
  JobDevmode devmode(VAL_RESOLUTION_DEFAULT);
  ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  WorkflowWrapperWithRenderingDataModel* pFirst = base.Held();

  // The same object handed back: kept, and still usable.
  Script(u"same");
  ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  EXPECT_EQ(base.Held(), pFirst);
  ASSERT_NE(base.Held()->GetFeatureServices(), nullptr);
  EXPECT_TRUE(base.Held()->GetFeatureServices()->IsFeatureSupported(
      SettingIdentifier(static_cast<int>(FEAT_RESOLUTION)), false));

  // A new object: the old one goes (the sanitizer build sees a leak or a
  // double delete here).
  Script(u"");
  ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  EXPECT_NE(base.Held(), nullptr);

  // Null: the held object is deleted and nothing is held.
  Script(u"null");
  EXPECT_FALSE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
  EXPECT_EQ(base.Held(), nullptr);
  EXPECT_EQ(ValidationReports(), 0u);
}

// The object goes first, then the library: the object's destructor runs in
// the library, which must still be mapped, and nothing of it stays.
TEST_F(PrintTimeValidation, DestructionDeletesTheObjectThenFreesTheLibrary) {
  InstallOstrel();
  {
    ValidatingRenBase base;
    JobDevmode devmode(VAL_RESOLUTION_DEFAULT);
    ASSERT_TRUE(base.InstantiateDataModelAndValidatePrintTimeDevmode(m_hPrinter, devmode.Get(), nullptr));
    ASSERT_TRUE(testsupport::IsLoadedFromFile(DriverFile("Ostrel.dll")));
  }
  EXPECT_FALSE(testsupport::HasModuleHandle(DriverFile("Ostrel.dll")));
}

}  // namespace
