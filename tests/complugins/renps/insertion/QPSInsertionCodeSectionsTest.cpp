// The shared document sections: the DSC header comments, the 180-degree
// rotation of the page image and the GUID banners.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/renps/insertion/QPSInsertionCode.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/OperatingSystem.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/complugins/renps/insertion/GeneratorTestInputs.h"

namespace {

using devmodetest::CoreLayout;
using devmodetest::TestDevmode;
using devmodetest::TestPrinter;
using insertiontest::MappedTrays;

class Sections : public ::testing::Test {
 protected:
  // The devmode caches are shared by the whole process, so they are emptied before each test;
  // settings cached by an earlier test could otherwise answer for this one.
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }

  void SetSettings(const AttributeBytesRawList& settings) { devmodetest::StoreJobSettings(m_devmode, settings); }

  // The rotation records at both of their points.
  std::vector<std::string> Rotation(LONG nup, bool fRotate) {
    // The end-of-setup records come first and the page-setup records are appended, so the size of
    // the result tells how many records were written at the two points together.
    std::vector<std::string> texts =
        insertiontest::RotationRecords(m_devmode, nup, fRotate, QPSInsertionCode::PSINJECT_ENDSETUP);
    for (const std::string& text :
         insertiontest::RotationRecords(m_devmode, nup, fRotate, QPSInsertionCode::PSINJECT_BEGINPAGESETUP)) {
      texts.push_back(text);
    }
    return texts;
  }

  TestPrinter m_printer{devmodetest::PS_COLOR_PPD};
  TestDevmode m_devmode{CoreLayout::PostScript};
};

// An ordinary job gets a record either way, ON or OFF. An N-up job gets one only when it is
// rotated, and then it changes the definenup procedure instead of the page matrix.
TEST_F(Sections, TheRotationRecordOfEachCase) {
  // 306 396 is the middle of a 612 by 792 page. Moving there, mirroring both axes and moving back
  // sends a point (x, y) to (612 - x, 792 - y), which is a turn by 180 degrees on the spot.
  EXPECT_EQ(Rotation(7240, true), (std::vector<std::string>{
                                      "\n%%QlvRotate180 (ON)\nuserdict begin /QlvRotate180 true def end\n"
                                      "306 396 translate -1 -1 scale -306 -396 translate\n"}));
  EXPECT_EQ(Rotation(7240, false),
            (std::vector<std::string>{"\n%%QlvRotate180 (OFF)\nuserdict begin /QlvRotate180 false def end\n"}));
  EXPECT_TRUE(Rotation(7242, false).empty()) << "an N-up job without rotation gets nothing, not even OFF";
  const std::vector<std::string> nup = Rotation(7245, true);
  ASSERT_EQ(nup.size(), 1u);
  // Only the head of the procedure is compared. The first roll lifts the lowest of six operands to
  // the top, 180 is added to it, and the second roll puts it back in its place.
  EXPECT_TRUE(nup[0].starts_with("\n%%QlvRotatedNup\n/definenup{6 -1 roll 180 add 6 +1 roll "));
  EXPECT_EQ(Rotation(7246, false).size(), 1u) << "7246 is not N-up";
}

// The first row is the one that gets banners, and each later row differs from it in a single
// setting, so a failing row points at the condition that was lost.
TEST_F(Sections, BannersOnlyForPlainPrintJobs) {
  struct Case {
    const char* name;
    LONG bannerSwitch;
    LONG jobType;
    bool negative;
    bool banners;
  } cases[] = {
      {"plain print job", 10247, 7890, false, true},
      {"banners off", 10248, 7890, false, false},
      {"switch unset", 5001, 7890, false, false},
      {"fax job", 10247, 7894, false, false},
      {"negative image", 10247, 7890, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AttributeBytesRawList settings;
    // The row called unset stores 5001 explicitly; what it shows is that a value other than 10247
    // gives no banners.
    settings.AddOptionValue(958, c.bannerSwitch);
    settings.AddOptionValue(36, c.jobType);
    settings.AddBooleanValue(216, c.negative);
    SetSettings(settings);
    QPSInsertionCode code(nullptr);
    // Old text is put in so that a job without banners has to clear the field; leaving it alone
    // would fail the check below.
    code.m_csBanner1 = CQString(u"old");
    code.GenerateGuidBanners(QDevmode(m_devmode.Get()));
    EXPECT_EQ(!code.m_csBanner1.IsEmpty(), c.banners);
    EXPECT_EQ(!code.m_csBanner3.IsEmpty(), c.banners);
    if (c.banners) {
      // The frame fits the text: two characters, the 36 of the GUID and two more make 40, the
      // length of the lines of percent signs. This comparison also proves that the old text was
      // replaced, which a mere test for not empty would not.
      EXPECT_EQ(code.m_csBanner2.ToUtf8(),
                std::string(40, '%') + "\n% 6CF4E8CF-7C02-4cc0-89EE-E35FC5C2B32F %\n" + std::string(40, '%') + "\n\n");
    }
  }
}

TEST_F(Sections, TheDscHeaderNamesDriverSystemAndContext) {
  QDevmode job(m_devmode.Get());
  // The two colour fields are set after the QDevmode is made but before the mapper is created, and
  // their values must still reach the ICMM/ICMI comment at the end of this test.
  m_devmode.Get()->dmICMMethod = 2;
  m_devmode.Get()->dmICMIntent = 3;
  auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
  QPSInsertionCode code(nullptr);
  QPdlInsertionData list;
  list.StartUpdate();
  code.GenerateDscHeaderComments(m_printer.Handle(), list, *mapper);
  list.UpdateDone();
  const std::vector<std::string> comments = insertiontest::Drain(list, QPSInsertionCode::PSINJECT_COMMENTS, 1);
  // The four records are a fixed head; the tray mapping block, when there is one, follows them.
  ASSERT_EQ(comments.size(), 4u) << "no tray mapping without feature services";
  // The driver's name and the build version are checked by their fixed parts only, and the system
  // version is compared with what OperatingSystem itself answers, so the test holds on different
  // machines.
  EXPECT_TRUE(comments[0].starts_with("%%DriverName: ")) << comments[0];
  EXPECT_TRUE(comments[0].ends_with("\n%%DriverLanguage: PostScript\n")) << comments[0];
  EXPECT_EQ(comments[1], "%%KVDVer:  \n");
  EXPECT_TRUE(comments[2].starts_with("%%DriverBuildVer: "));
  EXPECT_EQ(comments[3], "%%RenOSVer: " + OperatingSystem::GetDisplayableOsVersion().ToUtf8() + "\n%%DataType: RAW\n");
  // The colour comment is not part of the header: it goes to the page setup, and it ends in CR LF
  // where the header records above end in LF.
  EXPECT_EQ(insertiontest::Drain(list, QPSInsertionCode::PSINJECT_BEGINPAGESETUP, 1),
            (std::vector<std::string>{"%Qlv ICMM=2, ICMI=3\r\n"}));
}

// The first case feeds line breaks through both the emulation name and the tray lines. They must
// be taken out, so that each text stays on its own comment line; the rest of the text is kept. The
// second case has neither trays nor a name and gets the fixed sentence between the two rulers.
TEST_F(Sections, TheTrayMappingBlockHasOneLinePerTray) {
  QDevmode job(m_devmode.Get());
  auto mapper = MsFeatureManager::Create(m_printer.Handle(), job, 3, nullptr, nullptr, true);
  struct Case {
    std::vector<WORD> bins;
    const char16_t* emulation;
    std::vector<std::string> block;
  } cases[] = {
      {{1, 2, 15}, u"Other PCL\r\n(INJECTED) print",
       {"\r\n%%----------------------------------------------------------------\r\n"
        "%%Tray Mapping Driver Emulation: Other PCL(INJECTED) print\r\n",
        "%%  bin 1 -> tray%%EOF\r\n", "%%  bin 2 -> tray%%EOF\r\n", "%%  bin 15 -> tray%%EOF\r\n",
        "%%----------------------------------------------------------------\r\n\r\n"}},
      {{}, u"",
       {"\r\n%%----------------------------------------------------------------\r\n"
        "%%Tray Mapping Driver Emulation: No tray mapping enabled\r\n",
        "%%----------------------------------------------------------------\r\n\r\n"}},
  };
  for (const Case& c : cases) {
    MappedTrays services(m_printer.Handle(), &job, c.bins, CQString(c.emulation), [](DWORD msBinId) {
      CQString line;
      // The four percent signs are two after formatting, so the text is a tray line, a line break
      // and %%EOF. Left as it is, the %%EOF would stand on a line of its own and end the document
      // for a DSC reader.
      line.Format(u"bin %lu -> tray\r\n%%%%EOF", msBinId);
      return line;
    });
    QPSInsertionCode code(nullptr);
    // The services are set directly in the field, so the header can be built here without a call
    // of Initialize.
    code.m_poApplicationFeatureServices = &services;
    QPdlInsertionData list;
    list.StartUpdate();
    code.GenerateDscHeaderComments(m_printer.Handle(), list, *mapper);
    list.UpdateDone();
    std::vector<std::string> comments = insertiontest::Drain(list, QPSInsertionCode::PSINJECT_COMMENTS, 1);
    // Five block records for three trays make 9, two for no trays make 6. The assertion must come
    // before the erase, which needs at least four elements.
    ASSERT_EQ(comments.size(), 4 + c.block.size());
    comments.erase(comments.begin(), comments.begin() + 4);
    EXPECT_EQ(comments, c.block);
  }
}

}  // namespace
