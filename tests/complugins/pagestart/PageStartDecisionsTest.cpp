// The decisions taken as each page starts: the walk-up job's redirect (its
// port only examined, its redirect file a new private one), the walk-up and
// driver collation, the page sets of a job whose copies the plug-in makes,
// and the layout items with the insertion list's rebuild.
#include "complugins/pagestart/PageStartDecisions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "complugins/devmode/MsDevmodeFeatureAndValueTables.h"
#include "complugins/devmode/MsFeatureManager.h"
#include "complugins/insertion/QPdlInsertionData.h"
#include "complugins/output/RedirectFiles.h"
#include "outside/Brannel/ProductData.h"
#include "platform/MachineDirectory.h"
#include "tests/complugins/job/JobDecisionFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using jobdecisiontest::JobDecisionFixture;

// The model's driver-collation flags and controller family.
struct Model {
  // The defaults describe a model without driver collation. A row such as {true, false} leaves the
  // family at 8434.
  bool supported = false;
  bool required = false;
  int family = 8434;
};

class PageStart : public JobDecisionFixture {
 protected:
  // The product data is replaced by an empty object first, so nothing of the previous model stays.
  // A failed ASSERT here leaves this helper but doesn't stop the calling test.
  void UseModel(const Model& model) {
    const std::string text =
        R"({ "format": "qelvo-model", "formatVersion": 1, "productData": { "modelName": "Page Start Model", )"
        R"("productCode": "P121", "controllerFamily": )" +
        std::to_string(model.family) + R"(, "flags": { "driverCollationSupported": )" +
        (model.supported ? "true" : "false") + R"(, "requiresDriverCollation": )" +
        (model.required ? "true" : "false") + R"( } }, "dataModel": { "features": [] } })";
    m_product = ProductData();
    ASSERT_TRUE(m_product.InitializeFromText(text, CQString(u"page-start-model")));
  }
  // One page start, steps before and after the client job data, for a
  // pdev whose page number the caller set.
  void StartPage(QOemPdev& pdev, bool fResetDC = false, bool fPublicDevmode = true,
                 QPdlInsertionData* pList = nullptr) {
    // The pdev keeps a pointer to the fixture's product data, so it must not be used after the
    // fixture is gone. Tests that skip UseModel run with empty product data.
    pdev.m_pProductData = &m_product;
    // The devmode and the feature manager are built anew for each page, so what SetJob or Copies
    // changed between two calls is seen by the next one.
    QDevmode devmode(m_devmode.Get());
    std::unique_ptr<MsFeatureManager> features = MsFeatureManager::Create(m_hPrinter, devmode, 3, nullptr, nullptr, true);
    // Without the public devmode both decisions get a null pointer, while the job's settings are
    // still read from the fixture's devmode.
    DEVMODEW* pPublic = fPublicDevmode ? m_devmode.Get() : nullptr;
    pagestart::DecideJobAndPageSets(m_hPrinter, pdev, fResetDC, pPublic, devmode, *features);
    pagestart::DecideLayout(m_hPrinter, pdev, pList != nullptr ? *pList : m_list, pPublic);
  }
  void Copies(SHORT copies, bool collate) {
    DEVMODEW* dm = m_devmode.Get();
    // A devmode member counts only when its bit in dmFields is set, so both bits are set along
    // with the values.
    dm->dmFields |= DM_COPIES | DM_COLLATE;
    dm->dmCopies = copies;
    dm->dmCollate = collate ? 1 : 0;
  }
  // The item's number; 0xFFFF when it is absent.
  static DWORD Item(QOemPdev& pdev, LONG id) {
    DWORD value = 0;
    // Zero can't stand for an absent item, since items such as the booklet mode are really stored
    // as 0.
    return pdev.GetItem(id, value) ? value : 0xFFFF;
  }

  ProductData m_product;
  QPdlInsertionData m_list;
};

TEST_F(PageStart, AWalkUpPortIsOnlyExaminedAndTheJobRedirectedToANewPrivateFile) {
  m_machine.WriteFile("ports/existing.prn", "the spooler's file");
  std::filesystem::create_directories(m_machine.Path("ports/folder"));
  // Three outcomes: NUL in any letter case is neither redirected nor reported, an existing file
  // isn't redirected but gives one assertion report, and the other ports lead to a redirect file.
  struct Case {
    const char* what;
    std::u16string port;
    bool redirected;
    bool reported;
  } cases[] = {
      {"NUL", u"NUL", false, false},
      {"nul", u"nul", false, false},
      {"Nul", u"Nul", false, false},
      {"the device's port", u"Qelvo Travenor Port", true, false},
      {"the device's port inside a longer text", u"IP_10.0.0.1 Qelvo Travenor Port", true, false},
      {"empty", u"", true, false},
      {"blank", u"   ", true, false},
      {"an existing file", m_machine.WindowsPath("ports/existing.prn"), false, true},
      {"a missing file", m_machine.WindowsPath("ports/missing.prn"), true, false},
      {"a file in a missing folder", m_machine.WindowsPath("ports/none/missing.prn"), true, false},
      {"a folder", m_machine.WindowsPath("ports/folder"), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ReportRecorder reports;
    // A fresh pdev for each port, because items stay on the pdev and a redirect from an earlier
    // row would hide a missing one.
    QOemPdev pdev;
    pdev.m_fWalkUp = 1;
    pdev.m_dwPageNumber = 1;
    pdev.SetItem(QOEMPDEV_ITEM_WALKUP_PORT, CQString(c.port));
    StartPage(pdev);
    // A job that isn't redirected must have no redirect item at all; an item stored as 0 would
    // fail here.
    EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_REDIRECT_JOB), c.redirected ? 1u : 0xFFFFu);
    CQString redirectFile;
    EXPECT_EQ(pdev.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, redirectFile), c.redirected);
    if (c.redirected) {
      EXPECT_TRUE(outputroad::IsRedirectFilePath(redirectFile));
      // The path alone isn't enough: the file must already exist when the page start returns.
      EXPECT_TRUE(std::filesystem::is_regular_file(platform::NativePath(redirectFile.View())));
    }
    EXPECT_EQ(reports.Assertions().size(), c.reported ? 1u : 0u);
  }
  // Nothing was made or changed at any port.
  EXPECT_EQ(m_machine.ReadFile("ports/existing.prn"), "the spooler's file");
  EXPECT_FALSE(m_machine.Exists("ports/missing.prn"));
  EXPECT_FALSE(m_machine.Exists("ports/none"));
}

TEST_F(PageStart, TwoWalkUpJobsAtOnceGetTwoFiles) {
  QOemPdev first;
  QOemPdev second;
  // Neither pdev has a port item, which leads to a redirect just as the empty port does. Both
  // files exist together, so a name shared by the two jobs would show.
  for (QOemPdev* pdev : {&first, &second}) {
    pdev->m_fWalkUp = 1;
    pdev->m_dwPageNumber = 1;
    StartPage(*pdev);
  }
  CQString firstFile;
  CQString secondFile;
  ASSERT_TRUE(first.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, firstFile));
  ASSERT_TRUE(second.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, secondFile));
  EXPECT_NE(firstFile, secondFile);
  // Only the first page decides.
  first.m_dwPageNumber = 2;
  // Clears the path stored on page 1; otherwise the last check would find the old item and
  // couldn't tell whether page 2 had decided again.
  first.ClearItems();
  StartPage(first);
  EXPECT_FALSE(first.GetItem(QOEMPDEV_ITEM_REDIRECT_FILE_PATH, firstFile));
}

TEST_F(PageStart, WalkUpCollationFollowsItems57And56) {
  // Item 57 alone sets the driver collation: 1 and 2 turn it on, 0 and absent leave it off.
  // Collation is wanted when item 56 is given and the job holds no feature 45. For example, 57 = 2
  // with 56 = 7858 and feature 45 = 5411 gives driver collation on but collation not wanted.
  struct Case {
    const char* what;
    std::optional<DWORD> item57;
    std::optional<DWORD> item56;
    std::optional<LONG> collation;  // feature 45
    bool driverCollation;
    bool wanted;
  } cases[] = {
      {"nothing given: item 56 reads 0", {}, {}, {}, false, false},
      {"item 56 unspecified", {}, 5001, {}, false, true},
      {"item 56 unspecified, collation chosen", {}, 5001, 5410, false, false},
      {"device collation on", 1, 7858, {}, true, true},
      {"device collation on, collation chosen", 2, 7858, 5411, true, false},
      {"item 57 zero", 0, 5001, {}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AttributeBytesRawList job;
    if (c.collation) job.AddOptionValue(45, *c.collation);
    SetJob(job);
    QOemPdev pdev;
    pdev.m_fWalkUp = 1;
    pdev.m_dwPageNumber = 1;
    // The NUL port keeps the redirect out of this test, so no redirect file is made for these
    // rows.
    pdev.SetItem(QOEMPDEV_ITEM_WALKUP_PORT, CQString(u"NUL"));
    if (c.item57) pdev.SetItem(QOEMPDEV_ITEM_DRIVER_COLLATION, *c.item57);
    if (c.item56) pdev.SetItem(QOEMPDEV_ITEM_COLLATION_SETTING, *c.item56);
    StartPage(pdev);
    EXPECT_EQ(pdev.m_fDriverCollation != 0, c.driverCollation);
    EXPECT_EQ(pdev.m_fCollationWanted != 0, c.wanted);
    // The setting is written even when item 56 is absent, and then holds 0.
    EXPECT_EQ(pdev.m_adwJobSettings[JOB_SETTING_DEVICE_COLLATION], c.item56.value_or(0));
  }
}

TEST_F(PageStart, DriverCollationMakesTheCopiesOnlyForSeveralCollatedCopies) {
  // A row can be wanted but not handled: driver collation applies to the job, yet the copies are
  // left alone because there is one copy or they aren't collated. A stored feature 45 turns it
  // off, except for family 11322 and for a model that requires it when the application is Acrobat.
  struct Case {
    const char* what;
    Model model;
    SHORT copies;
    bool collate;
    std::optional<LONG> collation;  // feature 45
    const char16_t* application;
    bool wanted;
    bool handles;
  } cases[] = {
      {"no driver collation", {false, false}, 3, true, {}, u"", false, false},
      {"1 copy", {true, false}, 1, true, {}, u"", true, false},
      {"not collated", {true, false}, 3, false, {}, u"", true, false},
      {"3 collated copies", {true, false}, 3, true, {}, u"", true, true},
      {"collation chosen in the job", {true, false}, 3, true, 5410, u"", false, false},
      {"family 11322 always collates", {true, false, 11322}, 3, true, 5411, u"", true, true},
      {"required for Acrobat", {false, true}, 3, true, 5410, u"Acrobat.exe", true, true},
      {"required, another application", {false, true}, 3, true, 5410, u"winword.exe", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UseModel(c.model);
    AttributeBytesRawList job;
    if (c.collation) job.AddOptionValue(45, *c.collation);
    SetJob(job);
    {
      QDevmode writer(m_devmode.Get());
      // The name is stored for each row, the empty one too, so Acrobat from one row can't reach
      // the next. GenerateBinary has to come before StartPage, which reads the devmode again.
      writer.StoreItem(DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(c.application)));
      ASSERT_TRUE(writer.GenerateBinary());
    }
    // Has to be repeated for each row, because a handled row leaves dmCopies at 1.
    Copies(c.copies, c.collate);
    QOemPdev pdev;
    pdev.m_dwPageNumber = 1;
    StartPage(pdev);
    EXPECT_EQ(pdev.m_fCollationWanted != 0, c.wanted);
    EXPECT_EQ(pdev.m_fPdevHandlesCopies != 0, c.handles);
    // When the plug-in makes the copies, the public devmode is cut to one so they aren't
    // multiplied again. With 3 collated copies dmCopies becomes 1 and m_dwJobCopies keeps the 3.
    EXPECT_EQ(m_devmode.Get()->dmCopies, c.handles ? 1 : c.copies);
    EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_REDIRECT_JOB), c.handles ? 1u : 0xFFFFu);
    if (c.wanted) {
      EXPECT_EQ(pdev.m_dwJobCopies, static_cast<DWORD>(c.copies));
    }
    if (c.handles) {
      EXPECT_EQ(pdev.m_dwPagesCounted, 1u);
    }
  }
}

TEST_F(PageStart, ANewPaperAfterAResetDCStartsANewSetOnTheFirstPageOfASheet) {
  UseModel({true, false});
  // A two-sided 2-up fax job (its tray comes from the job's media).
  AttributeBytesRawList media;
  media.AddOptionValue(193, 7165);
  AttributeBytesRawList job;
  job.AddOptionValue(36, 7894);
  job.AddOptionValue(215, 7241);
  job.AddCollection(210, media);
  SetJob(job);
  // Two collated copies make the plug-in handle the copies, without which no page sets are
  // counted. Page 1 cuts dmCopies to 1, so the later pages rely on what the same pdev remembers.
  Copies(2, true);
  DEVMODEW* dm = m_devmode.Get();
  // The paper is given by its size number alone; the length and width bits are cleared so that no
  // custom size competes with it.
  dm->dmFields = (dm->dmFields | DM_DUPLEX | DM_PAPERSIZE) & ~(DM_PAPERLENGTH | DM_PAPERWIDTH);
  dm->dmDuplex = 2;
  dm->dmPaperSize = 9;
  QOemPdev pdev;
  // Sheets begin at pages 1, 3 and 5. Page 3 changes from paper 9 (A4) to 11 (A5) and starts a
  // set. Page 4 is back on 9 but isn't checked, and its paper must not be remembered either: page
  // 5 starts a new set because its 9 is compared with the 11 of page 3.
  struct Page {
    bool resetDC;
    SHORT paperSize;
    DWORD pagesInSet;
  } pages[] = {
      {false, 9, 1}, {false, 9, 2},
      // Page 3, the first of sheet 2, comes after a ResetDC on a new paper.
      {true, 11, 1},
      // Page 4 shares the sheet: no paper check.
      {true, 9, 2},
      {true, 9, 1},  // page 5: the first of sheet 3, and A4 again
      {true, 9, 2},
  };
  DWORD number = 0;
  for (const Page& p : pages) {
    SCOPED_TRACE(number + 1);
    pdev.m_dwPageNumber = ++number;
    dm->dmPaperSize = p.paperSize;
    StartPage(pdev, p.resetDC);
    ASSERT_TRUE(pdev.m_fPdevHandlesCopies);
    // The total keeps rising over all sets, while the count in the set falls back to 1 at each new
    // paper. On page 5 they are 5 and 1.
    EXPECT_EQ(pdev.m_dwPagesCounted, number);
    EXPECT_EQ(pdev.m_dwPagesInSet, p.pagesInSet);
  }
}

TEST_F(PageStart, LayoutItemsAndTheInsertionListsRebuild) {
  AttributeBytesRawList job;
  job.AddOptionValue(215, 7241);
  job.AddOptionValue(799, 9795);
  SetJob(job);
  QOemPdev pdev;
  // A later page on purpose: unlike the walk-up redirect, the layout is decided on pages after the
  // first as well.
  pdev.m_dwPageNumber = 3;
  StartPage(pdev);
  EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_VARIZ_2UP), 1u);
  // The mode is stored as 0 when there is no booklet, so the item is present and replaces an older
  // value.
  EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_BOOKLET_MODE), 0u);
  EXPECT_NE(m_list.GetState(), QPdlInsertionData::REBUILDREQUESTED);

  // Either item is enough to ask for the rebuild. Each round has its own pdev and list, so a
  // request from the first can't satisfy the second.
  for (const LONG item : {QOEMPDEV_ITEM_REBUILD_INSERTIONS, QOEMPDEV_ITEM_ROTATION_REBUILD}) {
    SCOPED_TRACE(item);
    QOemPdev asking;
    asking.m_dwPageNumber = 3;
    asking.SetItem(item, DWORD{1});
    QPdlInsertionData list;
    StartPage(asking, false, true, &list);
    EXPECT_EQ(list.GetState(), QPdlInsertionData::REBUILDREQUESTED);
  }

  // The booklet modes of a PostScript driver that makes booklets itself.
  struct Booklet {
    const char* what;
    std::optional<LONG> bookletForm;  // 219
    DWORD mode;
  } booklets[] = {{"booklet", {}, 1}, {"booklet, second form", 7260, 2}};
  for (const Booklet& b : booklets) {
    SCOPED_TRACE(b.what);
    AttributeBytesRawList booklet;
    booklet.AddBooleanValue(216, true);
    if (b.bookletForm) booklet.AddOptionValue(219, *b.bookletForm);
    SetJob(booklet);
    // The pdev still carries the 2-up item from the first page start, so the checks below also
    // show that a booklet resets it from 1 to 0.
    StartPage(pdev);
    EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_BOOKLET_MODE), b.mode);
    EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_VARIZ_2UP), 0u);
  }
  // The booklets left the 2-up item at 0. This page start puts it back to 1, so that the last
  // check can tell a kept value from a newly decided one.
  SetJob(job);
  StartPage(pdev);

  // Without a public devmode the items keep their values.
  AttributeBytesRawList plain;
  SetJob(plain);
  // The job no longer asks for 2-up, so a layout decision made here would show as a changed item.
  StartPage(pdev, false, false);
  EXPECT_EQ(Item(pdev, QOEMPDEV_ITEM_VARIZ_2UP), 1u);
}

}  // namespace
