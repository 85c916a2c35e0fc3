// Random names through the real header lines: user, job, document and
// saved-job names, the save location and the tray-mapping texts, each any
// UTF-16 text (controls, quotes, "%", "\", parentheses, lone and paired
// surrogates), go through both PJL header forms (the first also with the
// model's job-name template) and the DSC header comments. A line reader of ours must then see exactly the expected
// lines, each value the name cut as the snapshot cuts it and stripped of
// just the characters the guards remove. The generator is seeded; the
// seed and round are printed on failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/FeatureId.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/complugins/renps/insertion/GeneratorTestInputs.h"
#include "tests/support/PrinterStreamLines.h"
#include "tests/support/ProductOnlyWorkflow.h"
#include "tests/support/SavedJobSettings.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;
using insertiontest::MappedTrays;
using testsupport::ProductOnlyWorkflow;
using insertiontest::ProductText;

constexpr unsigned kSeed = 2112;
constexpr int kRounds = 300;

// Any UTF-16 text of up to 70 units, rich in what could end a value or a
// line.
std::u16string RandomName(std::mt19937& random) {
  static const char16_t kSpecial[] = u"\"%\\()'\x7f\x1b\uff02\u2028\u0085";
  std::u16string name;
  const int units = static_cast<int>(random() % 71);
  for (int i = 0; i < units; ++i) {
    switch (random() % 10) {
      case 0: name.push_back(static_cast<char16_t>(random() % 0x20)); break;
      case 1: name.push_back(kSpecial[random() % (std::size(kSpecial) - 1)]); break;
      case 2: name.push_back(static_cast<char16_t>(0xD800 + random() % 0x800)); break;  // a lone surrogate
      case 3:
        name.push_back(static_cast<char16_t>(0xD800 + random() % 0x400));
        name.push_back(static_cast<char16_t>(0xDC00 + random() % 0x400));
        break;
      case 4: name.push_back(static_cast<char16_t>(random() % 0x10000)); break;
      default: name.push_back(static_cast<char16_t>(0x20 + random() % 0x5F)); break;
    }
  }
  return name;
}

// The name as a failure message shows it.
std::string Units(const std::u16string& name) {
  std::string text;
  char unit[8];
  for (char16_t c : name) {
    std::snprintf(unit, sizeof unit, "%04x ", static_cast<unsigned>(c));
    text += unit;
  }
  return text;
}

// The name without what the quoted-value guard removes (the double quote,
// controls below 0x20, 0x7F) or, for a comment, without the controls.
std::u16string Stripped(const std::u16string& name, bool keepQuotes) {
  std::u16string kept;
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F || (!keepQuotes && c == u'"')) continue;
    kept.push_back(c);
  }
  return kept;
}

// The first units of the name, one fewer when the cut would split a pair.
std::u16string Cut(const std::u16string& name, size_t units) {
  if (name.size() <= units) return name;
  size_t length = units;
  if (length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF && name[length] >= 0xDC00 &&
      name[length] <= 0xDFFF) {
    --length;
  }
  return name.substr(0, length);
}

// A quoted value as its record's bytes hold it (the header's code page is
// the ANSI code page).
std::string Value(const std::u16string& name) { return brannel::WideToMultiByte(Stripped(name, false), 0); }
std::string Comment(const std::u16string& text) { return brannel::WideToMultiByte(Stripped(text, true), 0); }

struct Names {
  std::u16string user;
  std::u16string job;
  std::u16string savedJob;
  std::u16string location;
  std::u16string emulation;
  std::vector<std::u16string> trays;
  bool utf8 = false;
};

class RandomNames : public ::testing::Test {
 protected:
  void SetUp() override {
    GlobalCaches::ClearQDevmodeCaches();
    m_devmode.Get()->dmFields |= DM_COPIES;
    m_devmode.Get()->dmCopies = 1;
    ASSERT_TRUE(m_zavovar.InitializeFromText(ProductText(8434, "M160", true, ""), u"zavovar.qmodel.json"));
    // The same model with a job-name command of its own (a template).
    const std::string command = "{ \"name\": \"" + FeatureId(78).GetAsVrskString().ToUtf8() +
                                "\", \"pdl\": 0, \"command\": \"@PJL SET JOBNAME=\\\"%s\\\"\\n\" }";
    ASSERT_TRUE(m_template.InitializeFromText(ProductText(8434, "M160", true, command), u"template.qmodel.json"));
    ASSERT_TRUE(m_attribute.InitializeFromText(ProductText(8431, "M148", false, ""), u"attribute.qmodel.json"));
  }

  // A saved job (save only) with the names.
  void StoreJob(const Names& names) {
    AttributeBytesRawList element;
    element.AddStringValue(65, CQString(names.savedJob));
    element.AddOptionValueWithNewId(66, 5001, CQString(names.location));
    AttributeBytesRawList settings = testsupport::SavedJobSettings(7900, 5531, element);
    settings.AddStringValue(1015, CQString(names.job));
    if (names.utf8) settings.AddOptionValue(1086, 11114);
    devmodetest::StoreJobSettings(m_devmode, settings);
  }

  // The lines of the PJL header and the header comments the product's
  // generator writes for the job.
  std::vector<std::string> Lines(ProductData& product, const Names& names) {
    ProductOnlyWorkflow workflow(product);
    QDevmode job(m_devmode.Get());
    auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
    MappedTrays services(m_printer.Handle(), &job, {1, 2, 3}, CQString(names.emulation),
                         [&names](DWORD bin) { return CQString(names.trays[bin - 1]); });
    QPdlInsertionData list;
    QPSInsertionCode code(&workflow);
    list.StartUpdate();
    code.Initialize(m_printer.Handle(), m_pdev, job, *mapper, list, CQString(names.user), &services, false);
    EXPECT_EQ(code.GeneratePJLJobHeader(m_printer.Handle(), m_pdev, job, *mapper, list), S_OK);
    code.GenerateDscHeaderComments(m_printer.Handle(), list, *mapper);
    list.UpdateDone();
    std::string stream;
    for (DWORD point : {QPSInsertionCode::PSINJECT_BEGINSTREAM, QPSInsertionCode::PSINJECT_COMMENTS}) {
      for (const std::string& record : insertiontest::Drain(list, point, 1)) stream += record;
    }
    return testsupport::PrinterStreamLines(stream);
  }

  // The header comments that do not depend on the names: their count.
  static constexpr size_t kFixedComments = 6;

  // The tray-mapping block's lines.
  static std::vector<std::string> TrayBlock(const Names& names) {
    std::vector<std::string> lines{
        "", "%%----------------------------------------------------------------",
        "%%Tray Mapping Driver Emulation: " +
            (names.emulation.empty() ? std::string("No tray mapping enabled") : Comment(names.emulation))};
    for (const std::u16string& tray : names.trays) lines.push_back("%%  " + Comment(tray));
    lines.push_back("%%----------------------------------------------------------------");
    lines.push_back("");
    return lines;
  }

  TestPrinter m_printer{devmodetest::PS_COLOR_PPD};
  TestDevmode m_devmode{CoreLayout::PostScript};
  QOemPdevPs m_pdev;
  ProductData m_zavovar;
  ProductData m_template;
  ProductData m_attribute;
  testsupport::ScopedEnvironment m_ansi{brannel::ANSI_CODE_PAGE_VARIABLE, "1252"};
};

TEST_F(RandomNames, AnyNameGivesExactlyTheExpectedHeaderLines) {
  std::mt19937 random(kSeed);
  for (int round = 0; round < kRounds; ++round) {
    Names names;
    names.user = RandomName(random);
    names.job = RandomName(random);
    names.savedJob = RandomName(random);
    names.location = RandomName(random);
    names.emulation = RandomName(random);
    for (int tray = 0; tray < 3; ++tray) names.trays.push_back(RandomName(random));
    names.utf8 = round % 2 == 1;
    SCOPED_TRACE("seed " + std::to_string(kSeed) + ", round " + std::to_string(round) + "\nuser: " +
                 Units(names.user) + "\njob: " + Units(names.job) + "\nsaved job: " + Units(names.savedJob) +
                 "\nlocation: " + Units(names.location) + "\nemulation: " + Units(names.emulation));
    StoreJob(names);

    // The snapshot cuts the job and saved-job names (64 units in a UTF-8
    // job, else 32 and 40); the saved-job name stands for the job name
    // when it is not empty.
    const std::u16string job = Cut(names.job, names.utf8 ? 64 : 32);
    const std::u16string savedJob = Cut(names.savedJob, names.utf8 ? 64 : 40);
    const std::u16string saveName = savedJob.empty() ? job : savedJob;
    const std::vector<std::string> tray = TrayBlock(names);

    std::vector<std::string> expected{
        "@PJL COMMENT USERNAME= \"" + Value(names.user) + "\"",
        "@PJL SET USERNAME= \"" + Value(names.user) + "\"",
        "@PJL COMMENT JOBNAME= \"" + Value(saveName) + "\"",
        "@PJL COMMENT DOCNAME= \"" + Value(job) + "\"",
        "@PJL SET HOLD=STORE",
        "@PJL SET USERBOXID=0",
        "@PJL SET PRINTMODE=NONE",
        "@PJL SET HOLDTYPE=PUBLIC",
    };
    std::vector<std::string> lines = Lines(m_zavovar, names);
    ASSERT_EQ(lines.size(), expected.size() + kFixedComments + tray.size());
    EXPECT_TRUE(lines[expected.size()].starts_with("%%DriverName: "));
    lines.erase(lines.begin() + static_cast<long>(expected.size()),
                lines.begin() + static_cast<long>(expected.size() + kFixedComments));
    expected.insert(expected.end(), tray.begin(), tray.end());
    EXPECT_EQ(lines, expected) << "the first form";

    expected[2] = "@PJL SET JOBNAME=\"" + Value(saveName) + "\"";
    lines = Lines(m_template, names);
    ASSERT_EQ(lines.size(), 8 + kFixedComments + tray.size());
    lines.erase(lines.begin() + 8, lines.begin() + 8 + static_cast<long>(kFixedComments));
    EXPECT_EQ(lines, expected) << "the first form with the model's job-name template";

    expected = {
        "@PJL COMMENT OID_ATT_JOB_OWNER \"" + Value(names.user) + "\"",
        "@PJL COMMENT OID_ATT_JOB_NAME \"" + Value(job) + "\"",
        "@PJL COMMENT OID_ATT_SAVE_DISPOSITION OID_VAL_SAVE_DISPOSITION_SAVE_ONLY;",
    };
    if (!names.location.empty()) {
      expected.push_back("@PJL COMMENT OID_ATT_SAVE_LOCATION \"" + Value(names.location) + "\";");
    }
    expected.push_back("@PJL COMMENT OID_ATT_SAVE_NAME \"" + Value(saveName) + "\";");
    expected.push_back("@PJL COMMENT OID_ATT_START_SHEET OID_VAL_JOB_SHEET_NONE;");
    lines = Lines(m_attribute, names);
    ASSERT_EQ(lines.size(), expected.size() + kFixedComments + tray.size());
    lines.erase(lines.begin() + static_cast<long>(expected.size()),
                lines.begin() + static_cast<long>(expected.size() + kFixedComments));
    expected.insert(expected.end(), tray.begin(), tray.end());
    EXPECT_EQ(lines, expected) << "the attribute form";
    if (HasFailure()) break;
  }
}

}  // namespace
