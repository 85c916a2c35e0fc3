// Tying the spooler's forms database to the data model's page sizes: user
// forms join the model (landscape ones do not), form 52 is never looked at,
// envelope forms match envelope page sizes, page sizes that have a number or
// a name keep them, and forms from 119 on are matched by their keyword,
// with the manufacturer from the driver record or its settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/PageSize.h"
#include "outside/Coldra/SettingsServices.h"
#include "platform/Forms.h"
#include "platform/FormsDatabase.h"
#include "platform/PrinterDriverDescription.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

using namespace capabilitytest;

namespace {

// Page sizes of the sizes of some predefined forms (tenths of a millimetre).
constexpr std::string_view kFormsModel = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option",
            "values": [ { "id": 6436 }, { "id": 6450 }, { "id": 6600, "name": "ten-standard" },
                        { "id": 6601, "name": "numbered" }, { "id": 6602, "name": "named" },
                        { "id": 6603, "name": "tabloid-extra-size" } ],
            "default": 6436 }
        ] }
    ],
    "pageSizes": [
      { "id": 6600, "name": "ten-standard", "display": "Ten standard", "type": "standard",
        "width": 1048, "length": 2413, "msId": 0 },
      { "id": 6601, "name": "numbered", "display": "Numbered", "type": "standard",
        "width": 1842, "length": 2667, "msId": 77 },
      { "id": 6602, "name": "named", "display": "Named", "type": "standard",
        "width": 1480, "length": 2100, "msId": 88, "formName": "Mine" },
      { "id": 6603, "name": "tabloid-extra-size", "display": "Tabloid extra size", "type": "standard",
        "width": 2969, "length": 4572, "msId": 0 },
      { "id": 6604, "name": "special", "display": "Special", "type": "standard",
        "width": 1000, "length": 1500, "msId": 0, "mediaSizeName": "Special" }
    ]
  }
})json";

// The fixture holds one printer and one model. Tests add forms to the printer first, then call
// Populate, then read page sizes back through Size, since the results stay in m_model.
class FormsPopulationTest : public testing::Test {
 protected:
  // The driver description is a parameter so that a derived fixture can build the same printer
  // with another driver record.
  explicit FormsPopulationTest(const platform::PrinterDriverDescription& driver = testsupport::TestDriverDescription())
      : m_printer(driver), m_model(DataModelDefinition::LoadFromText(kFormsModel, u"forms-model"), 1) {}
  // Texts set in TextResourceLoader outlive a single test, so they are dropped here and cannot
  // reach the next one.
  ~FormsPopulationTest() override { TextResourceLoader::Reset(); }

  // Each call binds a fresh object, while the model keeps what earlier calls tied. A test that
  // needs an untouched model for a second run has to load its own.
  void Populate() {
    auto object = m_printer.MakeBoundObject();
    object->PopulateDataModelWithFormsDatabase(m_model.GetSettingsServices());
  }

  PageSize Size(int value) { return m_model.GetMediaHandler().GetPageSize(ValueId(value)); }

  // Form sizes are in thousandths of a millimetre and model page sizes in tenths, so a form of
  // 100000 by 150000 has the size of a page size of 1000 by 1500. The imageable area covers the
  // whole sheet. A failed ASSERT_TRUE leaves only this helper, not the calling test.
  void AddForm(DWORD flags, const char16_t* name, LONG width, LONG length, const char* keyword = nullptr) {
    FORM_INFO_2W form{};
    form.Flags = flags;
    form.pName = name;
    form.Size = SIZEL{width, length};
    form.ImageableArea = RECTL{0, 0, width, length};
    form.pKeyword = keyword;
    form.StringType = STRING_NONE;
    ASSERT_TRUE(AddFormW(m_printer.Handle(), 2, reinterpret_cast<LPBYTE>(&form)));
  }

  CapabilityTestPrinter m_printer;
  DataModelManager m_model;
};

// Both forms have the A4 measures, 210 by 297 mm, but the second is wider than it is long, and
// that alone keeps it out of the model.
TEST_F(FormsPopulationTest, UserFormsJoinTheModelAndLandscapeFormsAreLeftOut) {
  AddForm(FORM_USER, u"My A4", 210000, 297000);
  AddForm(FORM_USER, u"My A4 across", 297000, 210000);
  Populate();

  const std::vector<PageSize> added = m_model.GetMediaHandler().GetPageSizes(CQString(u"My A4"));
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0].GetType(), PAGE_SIZE_TYPE_MS_USER_FORM);
  // The 118 predefined forms come first, so the first added form gets number 119.
  EXPECT_EQ(added[0].GetMsId(), 119);
  EXPECT_TRUE(m_model.GetMediaHandler().GetPageSizes(CQString(u"My A4 across")).empty());

  const auto calls = m_model.GetSettingsServices().GetNewValuesCalls();
  // The new page size is announced in a single call for feature 168 inside feature 210, and its
  // only value is the portrait form's.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].setting, SettingIdentifier(210, 168));
  EXPECT_EQ(calls[0].values, std::vector<ValueId>{added[0].GetValueId()});
  EXPECT_TRUE(calls[0].fNotify);
}

// Number and name are filled independently. Page size 6601 has number 77 but no form name, so it
// keeps 77 and gains the name of the form of its size, 184.15 by 266.7 mm, which is 1842 by 2667
// in rounded tenths. Page size 6602 has both and changes in neither.
TEST_F(FormsPopulationTest, PredefinedFormsTieToPageSizesThatLackANumberOrAName) {
  Populate();
  EXPECT_EQ(Size(6603).GetMsId(), 0) << "form 52 is never looked at";
  EXPECT_EQ(Size(6601).GetMsId(), 77) << "a number is kept";
  EXPECT_EQ(Size(6601).GetMsFormName(), CQString(u"Executive")) << "an empty name is filled";
  EXPECT_EQ(Size(6602).GetMsId(), 88);
  EXPECT_EQ(Size(6602).GetMsFormName(), CQString(u"Mine"));
  EXPECT_TRUE(m_model.GetSettingsServices().GetNewValuesCalls().empty()) << "no user forms, no call";
}

// Envelope #10 measures 104.8 by 241.3 mm, exactly the 1048 by 2413 of standard page size 6600, so
// size alone would tie them. The number has to go to 6450, which the model text lists as an option
// value without describing it under pageSizes.
TEST_F(FormsPopulationTest, AnEnvelopeFormMatchesOnlyTheEnvelopePageSizeOfItsSize) {
  Populate();
  EXPECT_EQ(Size(6600).GetMsId(), 0) << "form 20, Envelope #10, leaves the standard size alone";
  EXPECT_EQ(Size(6450).GetMsId(), 20);
}

// The same form 20 is renamed per row while its size stays, so only the name decides whether
// standard page size 6600 may take number 20.
TEST(FormsPopulation, AFormWithoutAnEnvelopeWordMatchesTheStandardPageSize) {
  const struct {
    const char16_t* name;
    bool envelope;
  } rows[] = {{u"Number Ten", false}, {u"Umschlag 10", true}, {u"Env. 10", true}, {u"Ten", false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "form 20 named " << CQString(row.name).ToUtf8());
    // Printer and model are new for each row, because a number tied in one row would be kept in
    // the next.
    CapabilityTestPrinter printer;
    DataModelManager model(DataModelDefinition::LoadFromText(kFormsModel, u"forms-model"), 1);
    // This makes "Umschlag" the envelope word under text 2189, which the second row relies on. It
    // has to be set before the model is populated.
    TextResourceLoader::SetText(2189, u"Umschlag");
    ASSERT_EQ(platform::ChangeForms([&](std::vector<platform::FormRecord>& forms) -> DWORD {
                // The list counts from zero, so index 19 is form 20.
                forms[19].name = row.name;
                return ERROR_SUCCESS;
              }),
              static_cast<DWORD>(ERROR_SUCCESS));
    printer.MakeBoundObject()->PopulateDataModelWithFormsDatabase(model.GetSettingsServices());
    const PageSize standard = model.GetMediaHandler().GetPageSize(ValueId(6600));
    EXPECT_EQ(standard.GetMsId(), row.envelope ? 0 : 20);
    if (!row.envelope) {
      EXPECT_EQ(standard.GetMsFormName(), CQString(row.name));
    }
  }
  // This test does not use the fixture, so it has to drop the text itself.
  TextResourceLoader::Reset();
}

// Two forms of one size are told apart by keyword. They become forms 119 and 120, and a match by
// size alone could stop at 119, whose keyword starts with "Other". The expected 120 therefore
// shows that the keyword decided.
TEST_F(FormsPopulationTest, LaterFormsAreMatchedByKeywordAndOnly118FormsMakeNoSearch) {
  Populate();
  EXPECT_EQ(Size(6604).GetMsId(), 0) << "118 forms: no form of this size, no keyword search";

  AddForm(FORM_PRINTER, u"Special A", 100000, 150000, "Other:Qelvo");
  AddForm(FORM_PRINTER, u"Special B", 100000, 150000, "Special:Qelvo");
  // A second model is loaded because m_model has already been through a run without these forms.
  DataModelManager model(DataModelDefinition::LoadFromText(kFormsModel, u"forms-model"), 1);
  m_printer.MakeBoundObject()->PopulateDataModelWithFormsDatabase(model.GetSettingsServices());
  EXPECT_EQ(model.GetMediaHandler().GetPageSize(ValueId(6604)).GetMsId(), 120)
      << "the form whose keyword is the option name and the manufacturer";
}

// A driver without a manufacturer in its record, and a settings file
// that names it in quotes.
platform::PrinterDriverDescription DriverWithSettingsFile() {
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  // With the record's manufacturer empty, the name has to come from the dependent file added
  // below.
  driver.manufacturer.clear();
  driver.dependentFiles.push_back(u"QUPS.INI");
  return driver;
}

class FormsPopulationWithoutManufacturerTest : public FormsPopulationTest {
 protected:
  // The driver description is complete before the base fixture builds its printer from it.
  FormsPopulationWithoutManufacturerTest() : FormsPopulationTest(DriverWithSettingsFile()) {}
};

TEST_F(FormsPopulationWithoutManufacturerTest, TheManufacturerComesFromTheDriversSettingsFile) {
  std::filesystem::create_directories(platform::PrinterDriverFilesFolder());
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before Populate reads it. The comment line, the blanks around the equals sign and the quotes
  // must not end up in the name, or "Special:Qelvo" would not match.
  std::ofstream(platform::PrinterDriverFilePath(u"QUPS.INI")) << "[Device]\n; the maker\nqManufacturer = \"Qelvo\"\n";
  AddForm(FORM_PRINTER, u"Special A", 100000, 150000, "Other:Qelvo");
  AddForm(FORM_PRINTER, u"Special B", 100000, 150000, "Special:Qelvo");
  Populate();
  EXPECT_EQ(Size(6604).GetMsId(), 120);
}

}  // namespace
