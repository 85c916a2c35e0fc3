// The device-context callbacks of the loaded plug-in: EnablePDEV's state and
// what it saves of the core driver, ResetPDEV's move of the job, DisablePDEV,
// GetPDEVAdjustment, and the first-buffer decisions of WritePrinter.
#include <gtest/gtest.h>

#include <sstream>

#include "complugins/pdev/PdevState.h"
#include "complugins/renps/pdev/QOemPdevPs.h"
#include "platform/MachineDirectory.h"
#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/BookletTestJobs.h"
#include "tests/support/TestFiles.h"
#include "tools/DriverHost/CoreDriverFunctions.h"
#include "tools/DriverHost/PluginSession.h"
#include "tools/DriverHost/PrinterConnection.h"

namespace plugintest {
namespace {

// Each test drives the plug-in's callbacks directly on DEVOBJs it builds itself; the session
// supplies the plug-in object and the devmode. A test's usual course is MakePdev, Enable, work on
// State, then DisablePDEV, and a test that writes to the printer calls StartDocument first.
class PdevLifecycleTest : public ::testing::Test {
 protected:
  PdevLifecycleTest() {
    m_session.Create();
    m_session.Start();
  }
  ~PdevLifecycleTest() override {
    // Runs before any member is destroyed, so the printer handle is still open. The flag is set
    // only once StartDocPrinterW has given a job, so tests without a document end none.
    if (m_fDocument) EndDocPrinter(m_printer.Handle());
    m_session.End();
  }

  IPrintOemPS2& Plugin() { return *m_session.Plugin(); }
  // Each call gives a separate DEVOBJ whose pdevOEM is null, but they all point at the session's
  // one current devmode. Clearing pPublicDM in one of them therefore leaves the others usable.
  DEVOBJ MakePdev() {
    DEVOBJ pdev{};
    pdev.dwSize = sizeof pdev;
    pdev.hPrinter = m_printer.Handle();
    pdev.hEngine = m_printer.Handle();
    pdev.pPublicDM = m_session.CurrentDevmode()->Public();
    pdev.pOEMDM = m_session.CurrentDevmode()->PluginBlock();
    return pdev;
  }
  HRESULT Enable(DEVOBJ& pdev, driverhost::CoreDriverFunctions& core, DEVINFO& devInfo) {
    std::u16string name = m_printer.Name();
    // The new state is stored straight into this DEVOBJ's pdevOEM, where State and the later
    // callbacks look for it. Patterns and GDI information are passed as empty; only the DEVINFO
    // buffer is real.
    return Plugin().EnablePDEV(&pdev, name.data(), 0, nullptr, 0, nullptr, sizeof devInfo, &devInfo,
                               core.EnableData(), &pdev.pdevOEM);
  }
  // The cast is unchecked: call this only between a successful Enable and DisablePDEV, and don't
  // use the reference after that.
  static QOemPdevPs& State(DEVOBJ& pdev) { return *static_cast<QOemPdevPs*>(PdevStateOf(&pdev)); }
  void StartDocument() {
    std::u16string name = u"lifecycle";
    DOC_INFO_1W info{name.data(), nullptr, nullptr};
    m_jobId = StartDocPrinterW(m_printer.Handle(), 1, reinterpret_cast<LPBYTE>(&info));
    // A failed ASSERT leaves only this helper, not the calling test. It does so before m_fDocument
    // is set, so the destructor won't end a document that never started.
    ASSERT_NE(m_jobId, 0u);
    m_fDocument = true;
  }

  // The declaration order matters: the plug-in is loaded from the machine, and the session takes
  // the library, the printer and the reporter, which itself writes to m_log. Destruction runs
  // backwards, so the session goes before what it was given.
  PluginTestMachine m_machine;
  LoadedPlugin m_plugin{m_machine};
  driverhost::PrinterConnection m_printer{SAMPLE_PRINTER};
  std::ostringstream m_log;
  driverhost::StepReporter m_report{m_log};
  driverhost::PluginSession m_session{m_plugin.Library(), m_printer, m_report};
  bool m_fDocument = false;
  DWORD m_jobId = 0;
};

TEST_F(PdevLifecycleTest, EnablePdevSavesTheCoreFunctionsThatExistAndDisablePdevEndsTheState) {
  // The name given here is the one function this core driver does not offer; an empty list, as in
  // the other tests, withholds none.
  driverhost::CoreDriverFunctions core({"PlgBlt"});
  DEVOBJ pdev = MakePdev();
  DEVINFO devInfo{};
  ASSERT_EQ(Enable(pdev, core, devInfo), S_OK);
  ASSERT_NE(pdev.pdevOEM, nullptr);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_PDEVS), 1);
  QOemPdevPs& state = State(pdev);
  int saved = 0;
  for (PFN function : state.m_apfnCoreDriverFunctions) {
    if (function == nullptr) continue;
    ++saved;
    EXPECT_NE(function, core.FunctionOf(INDEX_DrvPlgBlt));
  }
  // EnableDriver hands over 18 hooks, and one of their functions is withheld here, so 18 - 1 = 17
  // slots are filled.
  EXPECT_EQ(saved, 17) << "every hooked function but the one the driver lacks";
  EXPECT_EQ(state.m_ullPdlCapabilities, PRINTDRIVER_CAPABILITY_PS);
  ByteBuffer devmode;
  ASSERT_TRUE(state.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode));
  EXPECT_EQ(devmode.size(), m_session.CurrentDevmode()->TotalSize());

  EXPECT_EQ(Plugin().DisablePDEV(&pdev), S_OK);
  // The DEVOBJ's pointer has to be cleared as well as the state ended. The reference taken above
  // must not be used from here on.
  EXPECT_EQ(pdev.pdevOEM, nullptr);
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_PDEVS), 0);
}

TEST_F(PdevLifecycleTest, WithoutTheJobsDevmodeNoStateIsBuiltOrMoved) {
  driverhost::CoreDriverFunctions core({});
  DEVOBJ pdev = MakePdev();
  // Only the public devmode is taken away; pOEMDM stays set, so the failure comes from this
  // pointer alone.
  pdev.pPublicDM = nullptr;
  DEVINFO devInfo{};
  EXPECT_EQ(Enable(pdev, core, devInfo), E_FAIL);
  EXPECT_EQ(pdev.pdevOEM, nullptr);
  // A null pdevOEM alone would not reveal a state that was built and then left registered; the
  // count does.
  EXPECT_EQ(m_plugin.TestHook(PORMEL_TEST_TRACKED_PDEVS), 0);

  DEVOBJ oldPdev = MakePdev();
  DEVOBJ newPdev = MakePdev();
  ASSERT_EQ(Enable(oldPdev, core, devInfo), S_OK);
  ASSERT_EQ(Enable(newPdev, core, devInfo), S_OK);
  State(oldPdev).SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"kept"));
  // Cleared only after both states were built, so that ResetPDEV is the call that meets the
  // missing devmode.
  newPdev.pPublicDM = nullptr;
  EXPECT_EQ(Plugin().ResetPDEV(&oldPdev, &newPdev), E_FAIL);
  CQString name;
  EXPECT_TRUE(State(oldPdev).GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, name)) << "the job stays in the old state";
  EXPECT_FALSE(State(newPdev).GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, name));
  // A failed reset ends neither state, so each still needs its own DisablePDEV.
  EXPECT_EQ(Plugin().DisablePDEV(&oldPdev), S_OK);
  EXPECT_EQ(Plugin().DisablePDEV(&newPdev), S_OK);
}

TEST_F(PdevLifecycleTest, ResetPdevMovesTheJobToTheNewState) {
  driverhost::CoreDriverFunctions core({});
  DEVINFO devInfo{};
  DEVOBJ oldPdev = MakePdev();
  DEVOBJ newPdev = MakePdev();
  ASSERT_EQ(Enable(oldPdev, core, devInfo), S_OK);
  ASSERT_EQ(Enable(newPdev, core, devInfo), S_OK);
  QOemPdevPs& oldState = State(oldPdev);
  oldState.SetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, CQString(u"report"));
  // The values differ from member to member, so one moved into the wrong place would show up in
  // the checks below.
  oldState.m_dwPageNumber = 3;
  oldState.m_dwJobCopies = 4;
  oldState.m_fPdlEncryptionDecided = 1;
  oldState.m_sJobPassword = u"4711";
  oldState.m_eSavedMediaType = 6870;
  // The new state begins with 5001, so finding 6870 after the reset proves that the value came
  // from the old state.
  EXPECT_EQ(State(newPdev).m_eSavedMediaType, 5001u);

  ASSERT_EQ(Plugin().ResetPDEV(&oldPdev, &newPdev), S_OK);
  QOemPdevPs& newState = State(newPdev);
  CQString name;
  EXPECT_TRUE(newState.GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, name));
  EXPECT_EQ(name.Str(), u"report");
  EXPECT_FALSE(oldState.GetItem(QOEMPDEV_ITEM_DOCUMENT_NAME, name)) << "the old store is the new one's former";
  EXPECT_EQ(newState.m_dwPageNumber, 3u);
  EXPECT_EQ(newState.m_dwJobCopies, 4u);
  EXPECT_EQ(newState.m_fPdlEncryptionDecided, 1);
  EXPECT_EQ(newState.m_sJobPassword.Str(), u"4711");
  EXPECT_EQ(newState.m_eSavedMediaType, 6870u) << "later pages of media 6806 keep the first page's media";
  ByteBuffer devmode;
  // EnablePDEV gave both states this item, so the new one must still hold a devmode after the
  // stores have changed hands.
  EXPECT_TRUE(newState.GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode));
  EXPECT_EQ(Plugin().DisablePDEV(&oldPdev), S_OK);
  EXPECT_EQ(Plugin().DisablePDEV(&newPdev), S_OK);
}

TEST_F(PdevLifecycleTest, GetPdevAdjustmentAnswersByTypeAndSize) {
  driverhost::CoreDriverFunctions core({});
  DEVINFO devInfo{};
  DEVOBJ pdev = MakePdev();
  ASSERT_EQ(Enable(pdev, core, devInfo), S_OK);
  struct Case {
    DWORD type;
    DWORD size;
    HRESULT expected;
  };
  // Types that are not handled give S_FALSE. A short buffer is judged by type: 12 bytes are too
  // few for the four 4-byte edges of a margin rectangle, yet the answer is S_OK, while 3 bytes for
  // true colour give E_FAIL.
  for (const Case& c : {Case{PDEV_HOSTFONT_ENABLED_TYPE, 4, S_FALSE}, Case{4, 4, S_FALSE},
                        Case{PDEV_ADJUST_PAPER_MARGIN_TYPE, 12, S_OK},
                        Case{PDEV_USE_TRUE_COLOR_TYPE, 3, E_FAIL}, Case{PDEV_USE_TRUE_COLOR_TYPE, 4, S_OK}}) {
    BYTE buffer[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BYTE before[16];
    std::copy(std::begin(buffer), std::end(buffer), before);
    BOOL done = FALSE;
    EXPECT_EQ(Plugin().GetPDEVAdjustment(&pdev, c.type, buffer, c.size, &done), c.expected) << c.type << "/" << c.size;
    EXPECT_TRUE(std::equal(std::begin(buffer), std::end(buffer), before)) << "nothing changed";
    // S_OK does not mean that something was adjusted; the flag tells that, and it stays FALSE in
    // each of these cases.
    EXPECT_FALSE(done);
  }
  // A whole paper-margin buffer: the sample model's 13-point margins of the
  // devmode's paper move the imageable rectangle inwards.
  const DEVMODEW& dm = *m_session.CurrentDevmode()->Public();
  // The devmode counts tenths of a millimetre and the rectangle thousandths, hence the factor 100:
  // a width of 2100 becomes 210000.
  PDEV_ADJUST_PAPER_MARGIN margins{RECTL{0, 0, LONG{dm.dmPaperWidth} * 100, LONG{dm.dmPaperLength} * 100}};
  BOOL done = FALSE;
  EXPECT_EQ(Plugin().GetPDEVAdjustment(&pdev, PDEV_ADJUST_PAPER_MARGIN_TYPE, &margins, sizeof margins, &done), S_OK);
  EXPECT_TRUE(done);
  // 13 points are 13/72 inch, and 13 * 25400 / 72 = 4586.1 thousandths of a millimetre, cut to
  // 4586. A right edge of 210000 thus moves to 205414.
  constexpr LONG kThirteenPoints = 4586;
  EXPECT_EQ(margins.rcImageableArea.left, kThirteenPoints);
  EXPECT_EQ(margins.rcImageableArea.top, kThirteenPoints);
  EXPECT_EQ(margins.rcImageableArea.right, LONG{dm.dmPaperWidth} * 100 - kThirteenPoints);
  EXPECT_EQ(margins.rcImageableArea.bottom, LONG{dm.dmPaperLength} * 100 - kThirteenPoints);
  EXPECT_EQ(Plugin().DisablePDEV(&pdev), S_OK);
}

TEST_F(PdevLifecycleTest, TheFirstNonEmptyBufferDecidesRedirectionAndBypass) {
  StartDocument();
  driverhost::CoreDriverFunctions core({});
  DEVINFO devInfo{};
  struct Case {
    LONG item;
    bool redirected;
  };
  for (const Case& c : {Case{QOEMPDEV_ITEM_BOOKLET_MODE, true}, Case{QOEMPDEV_ITEM_VARIZ_2UP, true},
                        Case{QOEMPDEV_ITEM_WATERMARK_SIDE_JOB, false}}) {
    DEVOBJ pdev = MakePdev();
    ASSERT_EQ(Enable(pdev, core, devInfo), S_OK);
    QOemPdevPs& state = State(pdev);
    state.SetItem(c.item, DWORD{1});
    // Booklet mode alone would redirect the job. Setting it here too shows that the watermark side
    // job takes precedence, not merely that no redirecting mode was found.
    if (c.item == QOEMPDEV_ITEM_WATERMARK_SIDE_JOB) state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{1});
    BYTE bytes[4] = {'%', '!', 'P', 'S'};
    DWORD written = 0;
    ASSERT_EQ(Plugin().WritePrinter(&pdev, bytes, 0, &written), S_OK);
    DWORD redirect = 0;
    EXPECT_FALSE(state.GetItem(QOEMPDEV_ITEM_REDIRECT_JOB, redirect)) << "an empty buffer decides nothing";
    ASSERT_EQ(Plugin().WritePrinter(&pdev, bytes, 4, &written), S_OK);
    EXPECT_EQ(written, 4u);
    // What is compared is whether the item exists, not its value: a job that isn't redirected has
    // no such item at all.
    EXPECT_EQ(state.GetItem(QOEMPDEV_ITEM_REDIRECT_JOB, redirect), c.redirected) << c.item;
    // The end of the job: the next job of the object decides again.
    state.SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
    // 0x04 is the Ctrl-D that ends a PostScript job. The end-of-job item is set before this write,
    // so the write already finds it.
    BYTE end[1] = {0x04};
    EXPECT_EQ(Plugin().WritePrinter(&pdev, end, 1, &written), S_OK);
    EXPECT_EQ(Plugin().DisablePDEV(&pdev), S_OK);
  }
}

TEST_F(PdevLifecycleTest, ABookletJobReachesTheSpoolerImposed) {
  StartDocument();
  driverhost::CoreDriverFunctions core({});
  DEVINFO devInfo{};
  DEVOBJ pdev = MakePdev();
  ASSERT_EQ(Enable(pdev, core, devInfo), S_OK);
  QOemPdevPs& state = State(pdev);
  // As the page start sets it for a booklet job.
  state.SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{1});
  // Five pages don't fill a booklet made of four-page sheets, so the imposition has to cope with
  // blank places too. The search for P5 below looks for the last page.
  const std::string job = testsupport::BookletTestJob({.pages = 5});
  // Pieces of 700 bytes take no notice of line ends, so a line or comment may be split between two
  // calls. The last piece is whatever remains: 1500 bytes would go as 700, 700 and 100.
  for (size_t offset = 0; offset < job.size(); offset += 700) {
    std::string piece = job.substr(offset, 700);
    DWORD written = 0;
    ASSERT_EQ(Plugin().WritePrinter(&pdev, piece.data(), static_cast<DWORD>(piece.size()), &written), S_OK);
  }
  state.SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
  BYTE end[1] = {0x04};
  DWORD written = 0;
  EXPECT_EQ(Plugin().WritePrinter(&pdev, end, 1, &written), S_OK);
  EXPECT_EQ(Plugin().DisablePDEV(&pdev), S_OK);

  // The spooled data is found by job id and read before the fixture's destructor ends the
  // document.
  const std::string spooled = testsupport::ReadWholeFile(platform::JobDataFile(m_jobId));
  EXPECT_NE(spooled.find("%%QLV Z5DBMIncluded"), std::string::npos) << "the procedure set is in the prolog";
  EXPECT_NE(spooled.find("Z5DBMi"), std::string::npos);
  EXPECT_NE(spooled.find("(P5) show"), std::string::npos) << "every page is still there";
  // Rules out that the job was passed through unchanged.
  EXPECT_NE(spooled, job);
  EXPECT_TRUE(testsupport::FolderEntries(platform::CurrentUserRedirectFolder()).empty())
      << "neither the job file nor an imposed file stays behind";
}

}  // namespace
}  // namespace plugintest
