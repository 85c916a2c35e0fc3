// The PJL job header in both forms: its lines in order, hostile names that
// lose just the characters that could end a value or a line, the passcode
// from each of its sources, and passcodes that refuse the whole job.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/passcode/PasscodeRefusal.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/ValueId.h"
#include "outside/WorkflowLibrary/WorkflowBase.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/complugins/renps/insertion/GeneratorTestInputs.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SavedJobSettings.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;
using testsupport::ProductOnlyWorkflow;
using insertiontest::ProductText;

// The same string serves as a command's name in the product text and as the keyword expected in a
// BeginFeature line, so both sides of a comparison come from one conversion.
std::string Name(int feature) { return FeatureId(feature).GetAsVrskString().ToUtf8(); }
std::string ValueName(int value) { return ValueId(value).GetAsVrskString().ToUtf8(); }

// Feature services whose trays bring the given media types.
class TrayMedia : public ApplicationFeatureServices {
 public:
  TrayMedia(HANDLE hPrinter, QDevmode* pDevmode, std::map<int, int> media)
      : ApplicationFeatureServices(hPrinter, pDevmode), m_media(std::move(media)) {}
  int GetTrayMediaType(const ValueId& tray) override {
    const auto it = m_media.find(tray.GetValueEnum());
    // A tray without an entry answers 5001. TheTrayDecidesTheMedia relies on this: with an empty
    // map, tray 7147 ends with media type 6884 and m_fMediaTypeFromTray false.
    return it == m_media.end() ? 5001 : it->second;
  }

 private:
  std::map<int, int> m_media;
};

// The fixture for all the tests here. Google Test builds a fresh one per test, but within a test
// the helpers share m_devmode and m_pdev, so a second run sees what the first stored there: items,
// paper fields, page number. A test that needs a clean start between runs has to restore it
// itself.
class JobHeader : public ::testing::Test {
 protected:
  void SetUp() override {
    // These caches are global and outlive the fixture, so they are emptied before a test fills its
    // own devmode.
    GlobalCaches::ClearQDevmodeCaches();
    // A devmode member counts only when its dmFields bit is set. The copy count of one matters to
    // the proof tests: with it, family 8431 turns job type 7899 into 7890.
    m_devmode.Get()->dmFields |= DM_COPIES;
    m_devmode.Get()->dmCopies = 1;
  }

  void SetSettings(const AttributeBytesRawList& settings) { devmodetest::StoreJobSettings(m_devmode, settings); }

  // A generator of a product (read from the text under the file name) over
  // the test's printer and job, with the workflow, job reader, mapper and
  // insertion list it works with.
  struct Generator {
    // The members are built before this body runs, so workflow and code already exist when the
    // product text is loaded into data. The checks use EXPECT because the fatal ASSERT macros
    // return from the function and cannot be used in a constructor.
    Generator(JobHeader& test, const std::string& product, const char16_t* fileName) : job(test.m_devmode.Get()) {
      EXPECT_TRUE(data.InitializeFromText(product, fileName));
      mapper = MsFeatureManager::Create(test.m_printer.Handle(), job, 3, nullptr, nullptr, true);
    }
    // The order of these members is the order of construction and must stay: workflow is
    // initialised from data, and code from the address of workflow. Destruction runs the other
    // way, so code goes before the workflow it was given.
    ProductData data;
    ProductOnlyWorkflow workflow{data};
    QDevmode job;
    std::unique_ptr<MsFeatureManager> mapper;
    QPdlInsertionData list;
    QPSInsertionCode code{&workflow};
  };

  // Initialize and GeneratePJLJobHeader of a product; the header's lines.
  std::vector<std::string> Header(const std::string& product, const CQString& userName,
                                  HRESULT* pResult = nullptr) {
    Generator g(*this, product, u"header.qmodel.json");
    // Records are added between StartUpdate and UpdateDone and drained only afterwards. Initialize
    // comes before GeneratePJLJobHeader, because the header is written from the snapshot of job
    // and user that Initialize takes.
    g.list.StartUpdate();
    g.code.Initialize(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list, userName, nullptr, false);
    const HRESULT result = g.code.GeneratePJLJobHeader(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list);
    if (pResult != nullptr) *pResult = result;
    // The generator dies with this function, so its final job type is copied to the fixture. Tests
    // compare it with the type they set, for example 7890 turned into 7891 by a passcode.
    m_eJobTypeAfter = g.code.m_eJobType;
    g.list.UpdateDone();
    // One element is one record, and a record can hold several PJL lines: the hold block "@PJL
    // COMMENT NORMAL PRINT\n@PJL SET HOLD=OFF\n" is a single element. That is why tests compare
    // lines.back() with a text of several lines.
    return insertiontest::Drain(g.list, QPSInsertionCode::PSINJECT_BEGINSTREAM, 1);
  }

  // The colour fields of the snapshot and the background fill.
  struct Colour {
    bool fColorDevice;
    DWORD eMsColorMode;
    DWORD eColorMode;
    DWORD eColorCorrection;
    bool fAdvanced;
    std::string fill;
  };
  // Runs Initialize alone, with no header or PostScript strings, so the colour fields are those
  // that Initialize settles from product, devmode and job.
  Colour ColourOf(const std::string& product) {
    Generator g(*this, product, u"colour.qmodel.json");
    g.code.Initialize(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list, CQString(u"ann"), nullptr, false);
    Colour colour{g.code.m_fColorDevice, g.code.m_eMsColorMode, g.code.m_eColorMode, g.code.m_eColorCorrection,
                  g.code.m_fAdvancedColorCorrection, {}};
    // A second, uninitialised generator is used on purpose: the fill has to follow from the
    // workflow's product and the job alone, without the snapshot held in g.code.
    QPSInsertionCode(&g.workflow).GetBackgroundFillForHighlightColor(colour.fill, g.job);
    return colour;
  }

  // What Initialize and GeneratePSStrings leave: the names, code page and
  // job type of the snapshot, and the list's pages per sheet.
  struct Snapshot {
    std::u16string jobName;
    std::u16string savedJobName;
    UINT codePage;
    DWORD jobType;
    DWORD pagesPerSheet;
  };
  // Runs Initialize and then GeneratePSStrings, and copies the names into strings of its own
  // because the generator ends with the call. GeneratePSStrings also writes the paper fields into
  // m_pdev, which outlives the call; GeneratePSStringsStoresThePaperFields uses it for just that
  // effect.
  Snapshot SnapshotOf(const std::string& product) {
    Generator g(*this, product, u"snapshot.qmodel.json");
    g.code.Initialize(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list, CQString(u"ann"), nullptr, false);
    EXPECT_TRUE(g.code.GeneratePSStrings(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list));
    return Snapshot{std::u16string(g.code.m_csJobName.View()), std::u16string(g.code.m_csSavedJobName.View()),
                    g.code.m_uiCodePage, g.code.m_eJobType, g.list.GetPagesPerSheet()};
  }

  // The records GenerateFeatureFromProductData adds for feature 46 at
  // PSINJECT_BEGINSETUP.
  std::vector<std::string> FeatureRecords(const std::string& commands, bool fAsk, int form,
                                          const PsFallbackRow* rows, size_t count) {
    // Neither Initialize nor a mapper is involved here: the records must come from the product's
    // commands, the job's value of feature 46 and the given rows. The product is loaded anew on
    // each call, so commands of one call cannot show up in the next.
    ProductData data;
    EXPECT_TRUE(data.InitializeFromText(ProductText(8434, "M160", false, commands), u"feature.qmodel.json"));
    ProductOnlyWorkflow workflow(data);
    QDevmode job(m_devmode.Get());
    QPdlInsertionData list;
    QPSInsertionCode code(&workflow);
    list.StartUpdate();
    code.GenerateFeatureFromProductData(46, job, fAsk, form, rows, count, list, QPSInsertionCode::PSINJECT_BEGINSETUP);
    list.UpdateDone();
    return insertiontest::Drain(list, QPSInsertionCode::PSINJECT_BEGINSETUP, 1);
  }

  // The tray and media a call settles, and what the devmode then holds.
  struct Media {
    DWORD tray;
    DWORD mediaType;
    DWORD mediaColour;
    bool fromTray;
    LONG storedTray;
    LONG storedMediaType;
  };
  // Runs one page's worth of media selection. The device settings go into the workflow before
  // Initialize, and services stays alive through both generator calls. The settled values are read
  // from the generator, the stored ones from the devmode, so a test can tell a change kept in the
  // object from one that was written back.
  Media MediaOf(std::map<int, int> trayMedia, std::map<DWORD, DWORD> deviceSettings) {
    Generator g(*this, ProductText(8434, "M160", false, ""), u"media.qmodel.json");
    g.workflow.m_deviceSettings = std::move(deviceSettings);
    TrayMedia services(m_printer.Handle(), &g.job, std::move(trayMedia));
    g.code.Initialize(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list, CQString(u"ann"), &services, false);
    // Tray and media are taken straight after Initialize, before GeneratePSStrings runs. The two
    // zeros are placeholders for the stored values read below.
    Media media{g.code.m_eTray, g.code.m_eMediaType, g.code.m_eMediaColor, g.code.m_fMediaTypeFromTray, 0, 0};
    g.code.GeneratePSStrings(m_printer.Handle(), m_pdev, g.job, *g.mapper, g.list);
    // A new QDevmode over the same memory is used in place of g.job, so the result shows what the
    // devmode really holds and not what the job object remembers.
    QDevmode reread(m_devmode.Get());
    AttributeBytesIndexedList collection;
    reread.GetCollectionFromAttributeBytes(210, collection);
    media.storedTray = collection.GetOptionValue(193);
    AttributeBytesIndexedList override;
    AttributeBytesIndexedList inner;
    // The media type sits two levels deep, as FaxMedia builds it: collection 477 holds a
    // collection 210, and that holds option 175. The tray is option 193 of the outer collection
    // 210, so the two stored values come from different branches.
    reread.GetCollectionFromAttributeBytes(477, override);
    override.GetCollection(210, inner);
    media.storedMediaType = inner.GetOptionValue(175);
    return media;
  }
  // A fax job's settings with its tray and media, and as many padding
  // bytes in a feature that no generator reads.
  static AttributeBytesRawList FaxMedia(LONG tray, LONG mediaType, size_t padding = 0) {
    AttributeBytesRawList media;
    media.AddOptionValue(193, tray);
    media.AddOptionValue(174, 6780);
    AttributeBytesRawList inner;
    inner.AddOptionValue(175, mediaType);
    AttributeBytesRawList override;
    override.AddCollection(210, inner);
    AttributeBytesRawList settings;
    settings.AddOptionValue(36, 7894);
    settings.AddCollection(210, media);
    settings.AddCollection(477, override);
    // Without padding the feature is left out altogether, not added empty. The state with one
    // padding byte is therefore larger than the unpadded one by more than that byte, which is why
    // the size test measures with a padding of 1.
    if (padding > 0) {
      const std::vector<BYTE> bytes(padding, 0x5A);
      settings.AddBytesValue(kPaddingFeature, ByteBuffer(bytes.data(), static_cast<DWORD>(bytes.size())));
    }
    return settings;
  }
  void SetFaxMedia(LONG tray, LONG mediaType, size_t padding = 0) { SetSettings(FaxMedia(tray, mediaType, padding)); }
  // The item-1 state of the settings.
  static ByteBuffer StateOf(const AttributeBytesRawList& settings) {
    // Serialises the settings without touching the devmode, so a test can work out the size of a
    // state before any generator has produced it.
    PersistentAttributes attributes;
    attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), settings);
    return attributes.GetPersistentAttributesState();
  }
  ByteBuffer StoredState() {
    ByteBuffer item;
    QDevmode(m_devmode.Get()).GetItem(DEVMODE_KEY_DATAMODEL_DATA, item);
    return item;
  }
  static constexpr AttributeBytesFeatureId kPaddingFeature = 4711;

  TestPrinter m_printer{devmodetest::PS_COLOR_PPD};
  TestDevmode m_devmode{CoreLayout::PostScript};
  // Shared by all runs within a test. Paper fields, page number and passcode items stay in it from
  // one Header, SnapshotOf or MediaOf call to the next, and several tests depend on that.
  QOemPdevPs m_pdev;
  DWORD m_eJobTypeAfter = 0;
  // Fixes the ANSI code page at 1252, so text conversions give the same bytes whatever the code
  // page of the machine.
  testsupport::ScopedEnvironment m_ansi{brannel::ANSI_CODE_PAGE_VARIABLE, "1252"};
};

// The hostile user name holds the sequence that ends a PJL job, ESC followed by %-12345X. Losing
// just the ESC leaves harmless-looking text inside the quotes. The job name loses its quote, CR
// and LF, so "Plan", quote, line break, "@PJL SET X=1" stays one value on one line. The rest of
// both names must survive unchanged.
TEST_F(JobHeader, TheZavovarFormInOrderWithHostileNames) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7890);
  settings.AddStringValue(1015, CQString(u"Plan\"\r\n@PJL SET X=1"));
  settings.AddOptionValue(150, 7060);
  settings.AddOptionValue(52, 5471);
  settings.AddOptionValue(706, 9587);
  SetSettings(settings);
  const std::vector<std::string> lines =
      Header(ProductText(8434, "M160", true, ""), CQString(u"ann\x1b%-12345X@PJL EOJ"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "@PJL COMMENT USERNAME= \"ann%-12345X@PJL EOJ\"\n",
                       "@PJL SET USERNAME= \"ann%-12345X@PJL EOJ\"\n",
                       "@PJL COMMENT JOBNAME= \"Plan@PJL SET X=1\"\n",
                       "@PJL COMMENT DOCNAME= \"Plan@PJL SET X=1\"\n",
                       "@PJL SET ECONOMODE = ON\n",
                       "@PJL SET RET = NORMAL\n",
                       "@PJL SET BANNERSHEET = ON\n",
                       "@PJL COMMENT NORMAL PRINT\n@PJL SET HOLD=OFF\n",
                   }));
}

TEST_F(JobHeader, TheProductsJobNameCommandIsATemplateOfOneValue) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7899);
  settings.AddStringValue(1015, CQString(u"%s%n%x"));
  SetSettings(settings);
  // After C++ and JSON unescaping the command reads @PJL SET JOBNAME="%s" 100%% %s %d and a line
  // break. The first %s takes the job name and %% becomes %, while the later %s and %d stay as
  // text since there is no further value. The name is itself %s%n%x and must come through
  // unexpanded, so it can never act as a format.
  const std::string commands = "{ \"name\": \"" + Name(78) +
                               "\", \"pdl\": 0, \"command\": \"@PJL SET JOBNAME=\\\"%s\\\" 100%% %s %d\\n\" }";
  const std::vector<std::string> lines = Header(ProductText(8434, "M160", true, commands), CQString(u"ann"));
  ASSERT_GE(lines.size(), 4u);
  // Index 2 follows the two USERNAME records: the product's command stands where the built-in
  // JOBNAME comment would be.
  EXPECT_EQ(lines[2], "@PJL SET JOBNAME=\"%s%n%x\" 100% %s %d\n");
  EXPECT_EQ(lines.back(), "@PJL COMMENT PROOF PRINT\n@PJL SET HOLD=PROOF\n@PJL SET QTY= 1\n");
}

// The job is set to 7890, a normal print, and only the passcode in feature 960 makes it secure.
// The product has no command for feature 36, so the built-in block with the scrambled key is used.
// The test pins the text up to the key and that 1234 does not appear in it, not the scrambled
// value itself.
TEST_F(JobHeader, ASecureJobSendsItsScrambledPasscode) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7890);
  settings.AddStringValue(960, CQString(u"1234"));
  SetSettings(settings);
  const std::vector<std::string> lines = Header(ProductText(8434, "M160", true, ""), CQString(u"ann"));
  EXPECT_EQ(m_eJobTypeAfter, 7891u) << "a passcode makes the job a secure-print job";
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("@PJL COMMENT PRIVATE PRINT\n@PJL SET HOLD=ON\n@PJL SET HOLDTYPE=PRIVATE\n"
                                       "@PJL SET HOLDKEY= \""));
  EXPECT_EQ(lines.back().find("1234"), std::string::npos);
  EXPECT_FALSE(passcode::IsJobRefused(m_pdev));
}

TEST_F(JobHeader, PasscodesComeFromTheItemStoreAndTheSecureFeature) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7891);
  settings.AddStringValue(965, CQString(u"5555"));
  SetSettings(settings);
  // A product command for feature 36 with option 7891 replaces the built-in hold block. In this
  // form the key follows the command in the clear, so the test can see exactly which source it
  // came from.
  const std::string command =
      "{ \"name\": \"" + Name(36) + "\", \"option\": \"" + ValueName(7891) + "\", \"pdl\": 3, \"command\": \"@PJL SET HOLD=ON\\n\" }";
  std::vector<std::string> lines = Header(ProductText(8434, "M160", true, command), CQString(u"ann"));
  EXPECT_EQ(lines.back(), "@PJL SET HOLD=ON\n@PJL SET HOLDKEY= \"5555\"\n");
  // Feature 965 still holds 5555 in the devmode, so both sources are present in the second run and
  // the result shows their order.
  m_pdev.SetItem(QOEMPDEV_ITEM_SECURE_PRINT_PASSCODE, CQString(u"7777"));
  lines = Header(ProductText(8434, "M160", true, command), CQString(u"ann"));
  EXPECT_EQ(lines.back(), "@PJL SET HOLD=ON\n@PJL SET HOLDKEY= \"7777\"\n") << "item 30 before feature 965";
}

TEST_F(JobHeader, APrivateSavedJobTakesItsPasscodeFromTheBlobWithinItsLength) {
  // The explicit length of 13 keeps the NUL and the eight letters behind it in the blob: 4 + 1 +
  // 8. The key must end at the NUL, giving 4321 with nothing of the trailing text.
  SetSettings(testsupport::PrivateSavedJobSettings(std::string("4321\0trailing", 13)));
  std::vector<std::string> lines = Header(ProductText(8434, "M160", true, ""), CQString(u"ann"));
  EXPECT_EQ(lines.back(), "@PJL SET HOLD=STORE\n@PJL SET USERBOXID=0\n@PJL SET PRINTMODE=PRINT\n"
                          "@PJL SET HOLDTYPE=PRIVATE\n@PJL SET HOLDKEY= \"4321\"\n");

  // Without any passcode the private job is refused, never stored under an
  // empty key.
  AttributeBytesRawList keyless;
  keyless.AddOptionValue(635, 8786);
  SetSettings(testsupport::SavedJobSettings(7900, 0, keyless));
  HRESULT result = S_OK;
  lines = Header(ProductText(8434, "M160", true, ""), CQString(u"ann"), &result);
  EXPECT_TRUE(FAILED(result));
  EXPECT_TRUE(passcode::IsJobRefused(m_pdev));
  // Records written before the refusal may remain, but none may hold a HOLD line, or the printer
  // could keep the job without its key.
  for (const std::string& line : lines) EXPECT_EQ(line.find("HOLD"), std::string::npos) << line;
}

TEST_F(JobHeader, APasscodeThatCannotBeSentRefusesTheJob) {
  const std::string command =
      "{ \"name\": \"" + Name(36) + "\", \"option\": \"" + ValueName(7891) + "\", \"pdl\": 3, \"command\": \"@PJL SET HOLD=ON\\n\" }";
  // The commands field picks the path: with the product's command the key is sent in the clear,
  // with an empty string it is scrambled. A name loses its bad characters, but a passcode with
  // them is refused, since a shortened key would no longer be the one the user typed. The last
  // passcode starts with a lower-case letter l, not the digit 1; the line break arises only from
  // scrambling it.
  struct Case {
    const char* name;
    std::u16string passcode;
    std::string commands;
  } cases[] = {
      {"a quote in the clear key", u"12\"34", command},
      {"a line break in the clear key", u"12\r\n@PJL", command},
      {"too long to scramble", u"123456789012", ""},
      {"a line break in the scrambled key", u"l234", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttributeBytesRawList settings;
    settings.AddOptionValue(36, 7891);
    settings.AddStringValue(960, CQString(c.passcode));
    SetSettings(settings);
    testsupport::ReportRecorder reports;
    // Items live in m_pdev across the loop, so they are cleared to keep one case's state from
    // deciding the next.
    m_pdev.ClearItems();
    HRESULT result = S_OK;
    const std::vector<std::string> lines = Header(ProductText(8434, "M160", true, c.commands), CQString(u"ann"), &result);
    EXPECT_TRUE(FAILED(result));
    EXPECT_TRUE(passcode::IsJobRefused(m_pdev));
    for (const std::string& line : lines) EXPECT_EQ(line.find("HOLD"), std::string::npos) << line;
    // A refusal may be reported, but no recorded message may contain the passcode.
    for (const ReportRecord& report : reports.Records()) {
      EXPECT_EQ(report.message.Find(CQString(c.passcode)), -1);
    }
  }
}

TEST_F(JobHeader, TheAttributeFormOfTheSecondFamily) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(36, 7899);
  settings.AddOptionValue(800, 9790);
  settings.AddStringValue(1015, CQString(u"Report"));
  SetSettings(settings);
  // Same proof type as in the template test, but here 7899 with one copy is reduced to 7890, so
  // the job type line says PRINT. The quote in the user name is dropped in this form too.
  std::vector<std::string> lines = Header(ProductText(8431, "M147", false, ""), CQString(u"a\"nn"));
  EXPECT_EQ(m_eJobTypeAfter, 7890u) << "a single-copy proof is a normal print";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "@PJL COMMENT OID_ATT_JOB_OWNER \"ann\"\n",
                       "@PJL COMMENT OID_ATT_JOB_NAME \"Report\"\n",
                       "@PJL COMMENT OID_ATT_JOB_TYPE OID_VAL_JOB_TYPE_PRINT;\n",
                       "@PJL COMMENT OID_ATT_START_SHEET OID_VAL_JOB_SHEET_NONE;\n",
                   }));

  AttributeBytesRawList element;
  // The save location is free text carried by an option value. It must be cleaned like the names:
  // Box"7 with a line break becomes Box7.
  element.AddOptionValueWithNewId(66, 5001, CQString(u"Box\"7\r\n"));
  AttributeBytesRawList saved = testsupport::SavedJobSettings(7900, 5531, element);
  saved.AddStringValue(1015, CQString(u"Report"));
  saved.AddOptionValue(706, 5001);
  SetSettings(saved);
  lines = Header(ProductText(8431, "M148", false, ""), CQString(u"ann"));
  // For a save-only job the three save attributes are one record, so the vector has three elements
  // although five lines are written.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "@PJL COMMENT OID_ATT_JOB_OWNER \"ann\"\n",
                       "@PJL COMMENT OID_ATT_JOB_NAME \"Report\"\n",
                       "@PJL COMMENT OID_ATT_SAVE_DISPOSITION OID_VAL_SAVE_DISPOSITION_SAVE_ONLY;\n"
                       "@PJL COMMENT OID_ATT_SAVE_LOCATION \"Box7\";\n"
                       "@PJL COMMENT OID_ATT_SAVE_NAME \"Report\";\n",
                   }));
}

TEST_F(JobHeader, ColourSettingsOfDeviceAndJob) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(115, 5970);
  settings.AddOptionValue(673, 6001);
  SetSettings(settings);
  // The job asks for 5970, yet a device whose product data says Mono gets 5971 in both mode
  // fields. Correction 6001 is still taken over from the job.
  Colour mono = ColourOf(ProductText(8434, "M160", false, "", false));
  EXPECT_FALSE(mono.fColorDevice);
  EXPECT_EQ(mono.eMsColorMode, 5971u);
  EXPECT_EQ(mono.eColorMode, 5971u) << "a monochrome device whatever the job asks";
  EXPECT_EQ(mono.eColorCorrection, 6001u);
  EXPECT_FALSE(mono.fAdvanced);

  m_devmode.Get()->dmFields |= DM_COLOR;
  m_devmode.Get()->dmColor = DMCOLOR_COLOR;
  Colour colour = ColourOf(ProductText(8434, "M160", false, ""));
  EXPECT_TRUE(colour.fColorDevice);
  // The exact value for a colour devmode is left open; the test only requires that it is not the
  // monochrome 5971.
  EXPECT_NE(colour.eMsColorMode, 5971u);
  EXPECT_EQ(colour.eColorMode, 5970u);
  m_devmode.Get()->dmColor = DMCOLOR_MONOCHROME;
  colour = ColourOf(ProductText(8434, "M160", false, ""));
  EXPECT_EQ(colour.eMsColorMode, 5971u);
  EXPECT_EQ(colour.eColorMode, 5971u) << "the devmode's monochrome forces the job's mode";

  AttributeBytesRawList advanced;
  // Correction 6087 hands the choice to feature 143, so the field ends up as 11304 and not 6087,
  // whereas 6001 above was used directly.
  advanced.AddOptionValue(673, 6087);
  advanced.AddOptionValue(143, 11304);
  advanced.AddOptionValue(1172, 11320);
  SetSettings(advanced);
  colour = ColourOf(ProductText(8434, "M137", false, ""));
  EXPECT_TRUE(colour.fAdvanced);
  EXPECT_EQ(colour.eColorCorrection, 11304u);
  // The path goes from the origin 1500 up, 1500 right and 1500 down before it closes, a square
  // filled with no ink at all. The devmode is still monochrome from the step above, which does not
  // suppress the fill.
  EXPECT_EQ(colour.fill,
            "\r\n%Qlv Background Fill begin\r\n0 0 moveto\r\n0 1500 rlineto\r\n1500 0 rlineto\r\n0 -1500 rlineto\r\n"
            "closepath\r\n0 0 0 0 setcmykcolor\r\nfill\r\n%Qlv Background Fill end\r\n\r\n");
  EXPECT_TRUE(ColourOf(ProductText(8434, "M138", false, "")).fill.empty()) << "only the highlight-colour model";
  AttributeBytesRawList plain;
  plain.AddOptionValue(673, 6087);
  // Differs from the settings above only in feature 143, which shows that the fill needs 11304
  // there as well as model M137.
  plain.AddOptionValue(143, 6017);
  plain.AddOptionValue(1172, 11320);
  SetSettings(plain);
  EXPECT_TRUE(ColourOf(ProductText(8434, "M137", false, "")).fill.empty());
}

TEST_F(JobHeader, TheSnapshotTakesNamesFromTheirSourcesAndCutsThem) {
  const std::string product = ProductText(8434, "M160", false, "");
  // This character takes two UTF-16 units. After 31 letters it would fill units 32 and 33, so a
  // plain cut at 32 would leave half a pair; the name has to stop at 31.
  const std::u16string face = u"\U0001F600";
  AttributeBytesRawList settings;
  settings.AddStringValue(1015, CQString(std::u16string(31, u'j') + face + u"tail"));
  settings.AddStringValue(78, CQString(u"from 78"));
  AttributeBytesRawList element;
  element.AddStringValue(65, CQString(std::u16string(50, u's')));
  AttributeBytesRawList elements;
  elements.AddCollection(1, element);
  AttributeBytesRawList savedJob;
  savedJob.AddCollection(203, elements);
  settings.AddCollection(202, savedJob);
  SetSettings(settings);
  Snapshot snapshot = SnapshotOf(product);
  EXPECT_EQ(snapshot.jobName, std::u16string(31, u'j')) << "cut at 32 units, never inside a surrogate pair";
  EXPECT_EQ(snapshot.savedJobName, std::u16string(40, u's'));
  EXPECT_EQ(snapshot.codePage, 0u);

  // Turns the job into a UTF-8 one. The name is now 31 + 2 + 4 = 37 units, under the limit of 64,
  // and stays whole; the saved job's 50 letters, cut to 40 before, also fit.
  settings.AddOptionValue(1086, 11114);
  SetSettings(settings);
  snapshot = SnapshotOf(product);
  EXPECT_EQ(snapshot.codePage, 65001u);
  EXPECT_EQ(snapshot.jobName, std::u16string(31, u'j') + face + u"tail") << "64 units for a UTF-8 job";
  EXPECT_EQ(snapshot.savedJobName, std::u16string(50, u's'));

  // Feature 1015 is absent here, so the fallbacks show: item 7, then feature 78. The first part of
  // the test had 1015 and 78 together, and 1015 won.
  AttributeBytesRawList unnamed;
  unnamed.AddStringValue(78, CQString(u"from 78"));
  SetSettings(unnamed);
  EXPECT_EQ(SnapshotOf(product).jobName, u"from 78");
  m_pdev.SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"document"));
  EXPECT_EQ(SnapshotOf(product).jobName, u"document") << "item 7 before feature 78";
}

TEST_F(JobHeader, TheSnapshotTakesJobTypeAndPagesPerSheet) {
  const std::string product = ProductText(8434, "M160", false, "");
  struct Case {
    LONG nup;
    DWORD pages;
  } cases[] = {{7241, 2}, {7242, 4}, {7243, 6}, {7244, 9}, {7245, 16}, {7246, 1}, {7240, 1}};
  for (const Case& c : cases) {
    AttributeBytesRawList settings;
    settings.AddOptionValue(215, c.nup);
    settings.AddOptionValue(36, 7899);
    SetSettings(settings);
    const Snapshot snapshot = SnapshotOf(product);
    EXPECT_EQ(snapshot.pagesPerSheet, c.pages) << c.nup;
    // With one copy, 7899 stays 7899 at this stage for family 8434, unlike the header of family
    // 8431.
    EXPECT_EQ(snapshot.jobType, 7899u);
  }
  AttributeBytesRawList secure;
  // A passcode turns 7900 into 7891 just as it does 7890.
  secure.AddOptionValue(36, 7900);
  secure.AddStringValue(960, CQString(u"4711"));
  SetSettings(secure);
  EXPECT_EQ(SnapshotOf(product).jobType, 7891u);
}

TEST_F(JobHeader, GeneratePSStringsStoresThePaperFields) {
  // Only the paper size bit is set. Width and length are stored all the same, but the paper does
  // not count as custom.
  m_devmode.Get()->dmFields |= DM_PAPERSIZE;
  m_devmode.Get()->dmPaperSize = 9;
  m_devmode.Get()->dmPaperWidth = 2100;
  m_devmode.Get()->dmPaperLength = 2970;
  SetSettings(AttributeBytesRawList());
  // The return value is not needed; the run is made for what it leaves in m_pdev.
  // GeneratePSStrings must succeed for such a family too, which SnapshotOf checks.
  SnapshotOf(ProductText(9999, "M999", false, ""));  // a family without a generator
  EXPECT_EQ(m_pdev.m_oPaperFacts.fCustomPaperSize, 0);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperSize, 9);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperWidth, 2100);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperLength, 2970);

  m_devmode.Get()->dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
  // 256 is the Windows value DMPAPER_USER. With it and both dimension bits set, the custom flag
  // becomes 1.
  m_devmode.Get()->dmPaperSize = 256;
  m_devmode.Get()->dmPaperWidth = 1000;
  m_devmode.Get()->dmPaperLength = 1500;
  SnapshotOf(ProductText(9999, "M999", false, ""));
  EXPECT_EQ(m_pdev.m_oPaperFacts.fCustomPaperSize, 1);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperSize, 256);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperWidth, 1000);
  EXPECT_EQ(m_pdev.m_oPaperFacts.lPaperLength, 1500);
}

TEST_F(JobHeader, FeatureRecordsFromProductDataAndFallbackRows) {
  AttributeBytesRawList settings;
  settings.AddOptionValue(46, 5281);
  SetSettings(settings);
  // The job's value 5281 selects the second row. Its \\n is a backslash and the letter n in
  // memory, not a line break, and the quotes round done are there to be removed.
  const PsFallbackRow rows[] = {
      {5280, u"Duplex", u"None", u"<</Duplex false>> setpagedevice"},
      {5281, u"Duplex", u"DuplexNoTumble", u"<</Duplex true /Tumble false>>\\nsetpagedevice \"done\""},
  };
  const std::string generic =
      "{ \"name\": \"" + Name(46) + "\", \"pdl\": 3, \"command\": \"(generic) print\" }";
  const std::string specific = "{ \"name\": \"" + Name(46) + "\", \"option\": \"" + ValueName(5281) +
                               "\", \"pdl\": 3, \"command\": \"(specific) print\" }";
  // The prefix ends in a space. A command without an option puts nothing after it, so the generic
  // block's first line ends with that space.
  const std::string block = "\nfeaturebegin{\n%%BeginFeature: *" + Name(46) + " ";
  // Both look-ups answer: one record holding both blocks, as the two
  // records would have been written on a first build.
  EXPECT_EQ(FeatureRecords(generic + "," + specific, true, 0, rows, 2),
            (std::vector<std::string>{block + "\n\t(generic) print\n%%EndFeature\n}featurecleanup\n" + block +
                                      ValueName(5281) + "\n\t(specific) print\n%%EndFeature\n}featurecleanup\n"}));
  EXPECT_EQ(FeatureRecords(specific, true, 0, rows, 2),
            (std::vector<std::string>{block + ValueName(5281) +
                                      "\n\t(specific) print\n%%EndFeature\n}featurecleanup\n"}));
  // The fallback row: line breaks for backslash-n, no double quotes.
  EXPECT_EQ(FeatureRecords("", true, 0, rows, 2),
            (std::vector<std::string>{"\nfeaturebegin{\n%%BeginFeature: *Duplex DuplexNoTumble\n\t<</Duplex true "
                                      "/Tumble false>>\nsetpagedevice done\n%%EndFeature\n}featurecleanup\n"}));
  EXPECT_EQ(FeatureRecords(generic, false, 1, rows, 2),
            (std::vector<std::string>{"<</Duplex true /Tumble false>>\nsetpagedevice done"}))
      << "form 1: the code alone; the product data not asked";
  EXPECT_TRUE(FeatureRecords("", true, 2, rows, 2).empty()) << "an unknown form adds nothing";
  // A count of 1 hides the row for 5281, and the row for 5280 must not be used in its place.
  EXPECT_TRUE(FeatureRecords("", true, 0, rows, 1).empty()) << "no row and no command";
}

TEST_F(JobHeader, TheTrayDecidesTheMedia) {
  // A fax job takes its tray from the data model; a tray without media of
  // its own gives plain white paper, which is no change.
  SetFaxMedia(7147, 6870);
  Media media = MediaOf({}, {});
  EXPECT_EQ(media.tray, 7147u);
  EXPECT_EQ(media.mediaType, 6884u);
  EXPECT_EQ(media.mediaColour, 6776u);
  EXPECT_FALSE(media.fromTray);
  EXPECT_EQ(media.storedMediaType, 6870) << "the devmode is left as it was";
  // The settled tray is also handed on through m_pdev, as the media type is below.
  EXPECT_EQ(m_pdev.m_eGeneratorTray, 7147u);

  // A tray with media of its own switches to the device's tray setting 10,
  // and both changes go back into the devmode.
  SetFaxMedia(7147, 6870);
  media = MediaOf({{7147, 6890}}, {{10, 7150}});
  EXPECT_TRUE(media.fromTray);
  EXPECT_EQ(media.mediaType, 6890u);
  EXPECT_EQ(media.tray, 7150u);
  EXPECT_EQ(media.storedTray, 7150);
  EXPECT_EQ(media.storedMediaType, 6890);
  EXPECT_EQ(m_pdev.m_eGeneratorMediaType, 6890u);

  // The settings are written again before each run because the previous run may have put its own
  // tray and media into the devmode; the run above left 7150 and 6890 there.
  SetFaxMedia(7147, 6870);
  EXPECT_EQ(MediaOf({{7147, 6890}}, {}).tray, 7165u) << "no device tray: automatic selection";
  SetFaxMedia(7147, 6870);
  EXPECT_EQ(MediaOf({{7147, 6890}}, {{10, 11349}}).tray, 7165u) << "not a device value";
}

TEST_F(JobHeader, LaterPagesKeepTheFirstPagesMediaUnlessThePaperChanges) {
  m_devmode.Get()->dmFields |= DM_PAPERSIZE;
  m_devmode.Get()->dmPaperSize = 9;
  SetFaxMedia(7165, 6806);
  // The run on page 0 leaves paper size 9 in m_pdev, and the later runs are compared with it.
  MediaOf({}, {});  // page 0: stores the paper fields
  m_pdev.m_dwPageNumber = 3;
  m_pdev.m_eSavedMediaType = 6870;
  SetFaxMedia(7165, 6806);
  // The paper is still size 9, so the saved 6870 wins over both the job's 6806 and the device's
  // 6899.
  EXPECT_EQ(MediaOf({}, {{8, 6899}}).mediaType, 6870u) << "the saved media type";

  m_devmode.Get()->dmPaperSize = 1;
  SetFaxMedia(7165, 6806);
  const Media changed = MediaOf({}, {{8, 6899}});
  EXPECT_EQ(changed.mediaType, 6899u) << "a paper change takes the device's setting 8";
  EXPECT_EQ(changed.storedMediaType, 6899);
  // Going back to size 9 is a change once more, because the run just before was made with size 1.
  // Setting 8 is therefore asked again, and its 6884 gives 5001.
  m_devmode.Get()->dmPaperSize = 9;
  SetFaxMedia(7165, 6806);
  EXPECT_EQ(MediaOf({}, {{8, 6884}}).mediaType, 5001u) << "plain paper from setting 8 leaves it unset";
}

TEST_F(JobHeader, TheRebuiltSettingsAreStoredOnlyBelow5401Bytes) {
  // A fax job whose tray brings its own media changes tray and media type;
  // padding makes the rebuilt state exactly 5400 or 5401 bytes.
  const size_t base = StateOf(FaxMedia(7150, 6890, 1)).size() - 1;  // without the padding's bytes
  // The sizes are unsigned, so a base above the target would wrap round to a huge padding.
  ASSERT_LT(base, 5400u);
  for (const size_t size : {size_t{5400}, size_t{5401}}) {
    const size_t padding = size - base;
    ASSERT_EQ(StateOf(FaxMedia(7150, 6890, padding)).size(), size) << "the padding adds its length";
    // The job starts from the old tray and media, so the run has a change to write back in both
    // cases.
    SetFaxMedia(7147, 6870, padding);
    const ByteBuffer before = StoredState();
    const Media media = MediaOf({{7147, 6890}}, {{10, 7150}});
    EXPECT_EQ(media.tray, 7150u) << size;
    EXPECT_EQ(media.mediaType, 6890u) << "the object keeps the new values: " << size;
    if (size == 5400) {
      EXPECT_EQ(StoredState().size(), 5400u);
      EXPECT_EQ(media.storedTray, 7150);
      EXPECT_EQ(media.storedMediaType, 6890);
    } else {
      // Comparing all bytes shows that nothing was written in part: the devmode keeps 7147 and
      // 6870 while the generator goes on with 7150 and 6890.
      EXPECT_EQ(StoredState().bytes(), before.bytes()) << "a state of 5401 bytes is not stored";
      EXPECT_EQ(media.storedTray, 7147);
      EXPECT_EQ(media.storedMediaType, 6870);
    }
  }
}

}  // namespace
