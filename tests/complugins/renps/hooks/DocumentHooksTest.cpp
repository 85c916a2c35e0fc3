// What the document and page hooks do for a job besides calling through:
// the job id and name at StartDoc (and the ResetDC flag for a StartDoc with
// job id 0), the name masked in the spooler's queue, the page counters and
// items of each page, the Excel trailer, the end-of-job byte, the reset for
// the next document, and how an exception in each guarded part leaves the
// rest of the hook going.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/PrintJob.h"
#include "platform/MachineDirectory.h"
#include "platform/Spooler.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/SpoolerFailures.h"
#include "tests/complugins/renps/hooks/HookTestJob.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/TestFiles.h"

namespace plugintest {
namespace {

using testsupport::RecordingCoreDdi;

// The exact bytes, lines ended by CR alone. The test compares them with the whole stream, so one
// byte more or less from EndDoc fails it.
constexpr char EXCEL_TRAILER[] =
    "finalpage\rPscript_WinNT_Incr dup /terminate get exec\rehsave restore\r\x1b%-12345X@PJL EOJ\r\x1b%-12345X";

class DocumentHooksTest : public HookTestJob {
 protected:
  // The failures are set through static calls and not held by the fixture, so they could stay in
  // force for later tests. The destructor runs even when an ASSERT ends a test early.
  ~DocumentHooksTest() override { platform::SpoolerFailures::ClearAll(); }

  // A missing item is a test failure here, so it can't pass for an empty text.
  CQString Text(LONG id) {
    CQString value;
    EXPECT_TRUE(State().GetItem(id, value)) << "item " << id;
    return value;
  }
  // Asks without failing the test, for items that are expected to be gone.
  bool Has(LONG id) {
    ByteBuffer value;
    return State().GetItem(id, value);
  }
  void NamesFromUser(bool on) {
    AttributeBytesRawList settings;
    settings.AddBooleanValue(822, on);
    SetDeviceSettings(settings);
  }
  // The tests call this before the document begins, so that the name is already in the devmode
  // when the hooks run.
  void CallingApplication(const char16_t* name) {
    StoreDevmodeItem(DEVMODE_KEY_CALLING_APPLICATION, ByteBuffer(CQString(name)));
  }
  // The document name the spooler's queue shows for the job.
  CQString QueuedDocument(DWORD jobId) {
    PrintJob record(Printer(), jobId);
    const auto* pInfo = reinterpret_cast<const JOB_INFO_1W*>(record.GetJobInfo(1));
    return pInfo != nullptr ? CQString(pInfo->pDocument) : CQString();
  }
};

TEST_F(DocumentHooksTest, StartDocKeepsTheJobAndAJobIdOfZeroOnlyMarksAResetDcForTheNextPage) {
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  const DWORD jobId = StartSpoolerJob(u"ledger");
  // A value other than 0, so that StartDoc's reset of the counter base shows.
  State().m_dwPageCounterBase = 7;
  // CR and LF each become a space, which gives the two spaces below.
  ASSERT_TRUE(StartDoc(u"Q3\r\nledger", jobId));
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_JOB_ID), jobId);
  EXPECT_EQ(Text(QOEMPDEV_ITEM_DOCUMENT_NAME).View(), u"Q3  ledger") << "the job name is on one line";
  EXPECT_EQ(State().m_dwPageCounterBase, 0u);
  EXPECT_EQ(State().m_fResetDC, 0);

  // After a ResetDC the driver starts the document again with job id 0.
  ASSERT_TRUE(StartPage());
  ASSERT_TRUE(SendPage());
  // The other name must not be taken: with job id 0 the call sets the flag and leaves id and name
  // alone.
  ASSERT_TRUE(StartDoc(u"another name", 0));
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_JOB_ID), jobId) << "the job keeps its id";
  EXPECT_EQ(Text(QOEMPDEV_ITEM_DOCUMENT_NAME).View(), u"Q3  ledger") << "and its name";
  EXPECT_EQ(State().m_fResetDC, 1);
  BYTE flagInsidePageStart = 0;
  // StartPage clears the flag before it returns, so its value during the page start has to be
  // caught from inside the core call.
  core.onCall = [&](const RecordingCoreDdi::Call& call) {
    if (call.iFunc == INDEX_DrvStartPage) flagInsidePageStart = State().m_fResetDC;
  };
  ASSERT_TRUE(StartPage());
  EXPECT_EQ(flagInsidePageStart, 1) << "the page's start still sees the ResetDC";
  EXPECT_EQ(State().m_fResetDC, 0) << "and clears it at its end";
  EXPECT_EQ(State().m_dwPageNumber, 2u) << "the pages count on over the ResetDC";
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_CURRENT_PAGE), 2u);
}

TEST_F(DocumentHooksTest, TheQueueShowsTheJobNameOnlyWhenTheUsersNameMadeIt) {
  StoreDevmodeItem(DEVMODE_KEY_USER_NAME, ByteBuffer(CQString(u"ann")));
  // The name changes in the queue when setting 822 is on and SetJob succeeds. If SetJob is
  // refused, the job still keeps the name made from the user's, the queue shows the old one, and
  // one assertion is reported.
  struct Case {
    const char* what;
    bool namesFromUser;  // device setting 822
    bool refused;        // the spooler refuses SetJob
    bool masked;
    size_t assertions;
  } cases[] = {
      {"822 on", true, false, true, 0},
      {"822 off", false, false, false, 0},
      {"SetJob refused", true, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamesFromUser(c.namesFromUser);
    platform::SpoolerFailureSettings failures;
    failures.denySetJob = c.refused;
    platform::SpoolerFailures::Set(SAMPLE_PRINTER, failures);
    RecordingCoreDdi core;
    ASSERT_TRUE(Enable(core));
    const DWORD jobId = StartSpoolerJob(u"minutes");
    // Started after the spooler job is made, so that the count covers what StartDoc reports.
    testsupport::ReportRecorder reports;
    ASSERT_TRUE(StartDoc(u"minutes", jobId));
    const CQString jobName = Text(QOEMPDEV_ITEM_DOCUMENT_NAME);
    EXPECT_EQ(jobName.Find(u"ann") == 0, c.namesFromUser) << jobName.ToUtf8();
    EXPECT_EQ(QueuedDocument(jobId), c.masked ? jobName : CQString(u"minutes"));
    EXPECT_EQ(reports.Assertions().size(), c.assertions);
    EXPECT_TRUE(EndDoc(ED_ABORTDOC));
    EndDocument();
  }
}

TEST_F(DocumentHooksTest, AnExcelJobStartedAfterAResetDcGetsItsTrailerBeforeTheCoreEndDoc) {
  // The trailer needs both Excel as the calling application, in capitals or not, and the ResetDC
  // flag still set at EndDoc. In the third row the page start has cleared the flag again, so
  // nothing is written.
  struct Case {
    const char* what;
    const char16_t* application;
    bool resetDc;    // the document's last StartDoc had job id 0
    bool pageAfter;  // a page between that StartDoc and EndDoc
    bool trailer;
  } cases[] = {
      {"Excel after a ResetDC", u"EXCEL.exe", true, false, true},
      {"another application", u"winword.exe", true, false, false},
      {"a page after the ResetDC", u"excel.exe", true, true, false},
      {"no ResetDC", u"excel.exe", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallingApplication(c.application);
    RecordingCoreDdi core;
    ASSERT_TRUE(Enable(core));
    std::string streamAtCoreEndDoc;
    // Takes a copy of the stream at the moment the core EndDoc is entered. If the trailer came
    // later, this copy would be empty and differ from the final stream.
    core.onCall = [&](const RecordingCoreDdi::Call& call) {
      if (call.iFunc == INDEX_DrvEndDoc) streamAtCoreEndDoc = Stream();
    };
    const DWORD jobId = StartSpoolerJob(u"sheet");
    ASSERT_TRUE(StartDoc(u"sheet", jobId));
    ASSERT_TRUE(StartPage());
    ASSERT_TRUE(SendPage());
    if (c.resetDc) {
      ASSERT_TRUE(StartDoc(u"sheet", 0));
    }
    if (c.pageAfter) {
      ASSERT_TRUE(StartPage());
      ASSERT_TRUE(SendPage());
    }
    // Drops what the pages wrote, so that the stream holds EndDoc's output alone.
    Driver().writes.clear();
    ASSERT_TRUE(EndDoc());
    EXPECT_EQ(Stream(), c.trailer ? EXCEL_TRAILER : "");
    EXPECT_EQ(streamAtCoreEndDoc, Stream()) << "written before the core EndDoc";
    EndDocument();
  }
}

TEST_F(DocumentHooksTest, EndDocLeavesOnlyTheJobsDevmodeForTheNextDocument) {
  // A finished and an aborted document must both leave the same state behind.
  for (FLONG flags : {FLONG{0}, ED_ABORTDOC}) {
    SCOPED_TRACE(flags);
    RecordingCoreDdi core;
    ASSERT_TRUE(Enable(core));
    ByteBuffer devmode;
    // The item is there from Enable on, before a document starts, so EndDoc has to leave it for
    // the next one.
    ASSERT_TRUE(State().GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, devmode));
    const DWORD jobId = StartSpoolerJob(u"reset");
    ASSERT_TRUE(StartDoc(u"reset", jobId));
    for (int page = 0; page < 2; ++page) {
      ASSERT_TRUE(StartPage());
      ASSERT_TRUE(SendPage());
    }
    // Gives the reset something to clear: this item, and through the StartDoc with id 0 a ResetDC
    // flag that no page start takes back.
    State().SetItem(QOEMPDEV_ITEM_REBUILD_INSERTIONS, DWORD{1});
    ASSERT_TRUE(StartDoc(u"reset", 0));
    ASSERT_TRUE(EndDoc(flags));
    ASSERT_EQ(core.CallsOf(INDEX_DrvEndDoc).size(), 1u);
    EXPECT_EQ(core.CallsOf(INDEX_DrvEndDoc)[0].flags, flags);
    ByteBuffer kept;
    ASSERT_TRUE(State().GetItem(QOEMPDEV_ITEM_JOB_DEVMODE, kept));
    EXPECT_EQ(kept, devmode);
    for (LONG gone : {QOEMPDEV_ITEM_JOB_ID, QOEMPDEV_ITEM_DOCUMENT_NAME, QOEMPDEV_ITEM_CURRENT_PAGE,
                      QOEMPDEV_ITEM_PAGE_COUNT, QOEMPDEV_ITEM_BOOKLET_MODE, QOEMPDEV_ITEM_REBUILD_INSERTIONS}) {
      EXPECT_FALSE(Has(gone)) << "item " << gone;
    }
    EXPECT_EQ(State().m_dwPageNumber, 0u);
    EXPECT_EQ(State().m_dwPageCounterBase, 0u);
    EXPECT_EQ(State().m_fResetDC, 0);
    EXPECT_EQ(State().m_oPdlInsertionData.GetState(), QPdlInsertionData::NOTBUILT);
    EXPECT_EQ(State().m_oPdlInsertionData.GetPagesPerSheet(), 1u);

    // The next document on the same PDEV starts from page 1.
    ASSERT_TRUE(StartDoc(u"next", jobId));
    ASSERT_TRUE(StartPage());
    EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_CURRENT_PAGE), 1u);
    EXPECT_EQ(Text(QOEMPDEV_ITEM_DOCUMENT_NAME).View(), u"next");
    EndDocument();
  }
}

// SendPage takes a counter base of 0 as the sign that the page was drawn on, and then stores the
// page's number. Pages 3 and 4 are blank and leave 2 in place, until page 5 replaces it.
TEST_F(DocumentHooksTest, SendPageKeepsTheLastPageThatWasDrawnOn) {
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  ASSERT_TRUE(StartDoc(u"drawn", StartSpoolerJob(u"drawn")));
  struct Page {
    bool drawn;
    DWORD lastDrawn;
  };
  for (const Page& page : {Page{false, 0}, Page{true, 2}, Page{false, 2}, Page{false, 2}, Page{true, 5}}) {
    ASSERT_TRUE(StartPage());
    // A drawing call on the page sets the counter base back, as the drawing
    // hooks do.
    if (page.drawn) State().m_dwPageCounterBase = 0;
    ASSERT_TRUE(SendPage());
    EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_PAGE_COUNT), page.lastDrawn) << "page " << State().m_dwPageNumber;
  }
}

TEST_F(DocumentHooksTest, EachPageStartAsksForTheInsertionListsRebuildAndWithoutADevmodeStillPrints) {
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  ASSERT_TRUE(StartDoc(u"pages", StartSpoolerJob(u"pages")));
  ASSERT_TRUE(StartPage());
  ASSERT_TRUE(SendPage());
  // A page with neither item set asks for no rebuild, so the requests below come from the items.
  EXPECT_NE(State().m_oPdlInsertionData.GetState(), QPdlInsertionData::REBUILDREQUESTED);
  for (LONG item : {QOEMPDEV_ITEM_REBUILD_INSERTIONS, QOEMPDEV_ITEM_ROTATION_REBUILD}) {
    SCOPED_TRACE(item);
    // Takes back the request of the pass before, which would otherwise satisfy the check.
    State().m_oPdlInsertionData.UpdateDone();
    State().SetItem(item, DWORD{1});
    ASSERT_TRUE(StartPage());
    EXPECT_EQ(State().m_oPdlInsertionData.GetState(), QPdlInsertionData::REBUILDREQUESTED);
    ASSERT_TRUE(SendPage());
    State().SetItem(item, DWORD{0});
  }
  // A value set by hand shows whether the page start without a devmode writes the layout items.
  State().SetItem(QOEMPDEV_ITEM_BOOKLET_MODE, DWORD{2});

  // A later page of an EPS job comes without a devmode: the page's
  // decisions are skipped, the page is counted and printed.
  testsupport::ReportRecorder reports;
  Pdev().pPublicDM = nullptr;
  EXPECT_TRUE(StartPage());
  // One plain page, two from the loop and this one make 4.
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_CURRENT_PAGE), 4u);
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_BOOKLET_MODE), 2u) << "the layout items keep their values";
  EXPECT_EQ(core.CallsOf(INDEX_DrvStartPage).size(), 4u);
  EXPECT_EQ(reports.Assertions().size(), 1u);
  EXPECT_TRUE(reports.Exceptions().empty());
  EXPECT_TRUE(SendPage());
  // The PDEV belongs to the fixture, which gets it back as it was before its teardown.
  Pdev().pPublicDM = Devmode().Public();
}

// The parts of a hook are guarded one by one. A failed trailer leaves EndDoc's answer TRUE, as the
// core call still succeeds; a failed core call makes it FALSE. In both rows one exception is
// reported and the job id is still cleared.
TEST_F(DocumentHooksTest, AnExceptionSkipsOnlyItsPartAndTheCoreFunctionsStillAnswer) {
  CallingApplication(u"excel.exe");
  struct Case {
    const char* what;
    bool deviceStreamThrows;  // the Excel trailer's write
    ULONG coreThrows;         // the core function that throws, or 0
    BOOL endDocAnswer;
  } cases[] = {
      {"the trailer's write throws", true, 0, TRUE},
      {"the core EndDoc throws", false, INDEX_DrvEndDoc, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCoreDdi core;
    const DWORD jobId = BeginDocument(core, u"faults");
    ASSERT_NE(jobId, 0u);
    // Sets the ResetDC flag, without which EndDoc would write no trailer and the first row would
    // throw nothing.
    ASSERT_TRUE(StartDoc(u"faults", 0));
    // A redirected job: the end-of-job part of EndDoc would set item 9.
    State().SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    if (c.deviceStreamThrows) Driver().onWrite = [] { throw std::runtime_error("device stream"); };
    core.onCall = [&](const RecordingCoreDdi::Call& call) {
      if (call.iFunc == c.coreThrows) throw std::runtime_error("core driver");
    };
    testsupport::ReportRecorder reports;
    EXPECT_EQ(EndDoc(), c.endDocAnswer);
    EXPECT_EQ(core.CallsOf(INDEX_DrvEndDoc).size(), 1u) << "the core EndDoc is always called";
    const auto exceptions = reports.Exceptions();
    ASSERT_EQ(exceptions.size(), 1u);
    EXPECT_EQ(exceptions[0].method, "OEMEndDoc");
    EXPECT_EQ(exceptions[0].file, "complugins\\renps\\ddihook");
    EXPECT_FALSE(Has(QOEMPDEV_ITEM_JOB_ID)) << "the reset still happens";
    // The driver is shared by the rows, so a throwing write would carry over into the clean-up and
    // the next row.
    Driver().onWrite = nullptr;
    EndDocument();
  }

  // The core StartPage and SendPage throwing: reported, FALSE, and the
  // page's ResetDC flag is still cleared.
  RecordingCoreDdi core;
  ASSERT_TRUE(Enable(core));
  ASSERT_TRUE(StartDoc(u"faults", StartSpoolerJob(u"faults")));
  ASSERT_TRUE(StartDoc(u"faults", 0));
  // EndDoc is the one core function that doesn't throw here, which leaves a way to end the
  // document afterwards.
  core.onCall = [](const RecordingCoreDdi::Call& call) {
    if (call.iFunc != INDEX_DrvEndDoc) throw std::runtime_error("core driver");
  };
  testsupport::ReportRecorder reports;
  EXPECT_FALSE(StartPage());
  EXPECT_EQ(State().m_fResetDC, 0);
  State().m_dwPageCounterBase = 0;  // drawn on
  EXPECT_FALSE(SendPage());
  EXPECT_FALSE(StartDoc(u"faults", 0));
  const auto exceptions = reports.Exceptions();
  ASSERT_EQ(exceptions.size(), 3u);
  EXPECT_EQ(exceptions[0].method, "OEMStartPage");
  EXPECT_EQ(exceptions[1].method, "OEMSendPage");
  EXPECT_EQ(exceptions[2].method, "OEMStartDoc");
  EXPECT_EQ(State().GetItemNumber(QOEMPDEV_ITEM_PAGE_COUNT), 1u) << "SendPage's own part ran";
}

// WritePrinter puts a redirected job into a file. EndDoc's byte ends it, so the file leaves the
// folder and its contents reach the spooler; with item 9 already set, EndDoc sends no byte and the
// file stays.
TEST_F(DocumentHooksTest, EndDocEndsARedirectedJobWithItsByteUnlessTheStreamsEndSentIt) {
  struct Case {
    const char* what;
    bool sentAtEndOfStream;  // item 9 already set
    bool ended;
  } cases[] = {
      {"EndDoc sends the byte", false, true},
      {"the end of the stream sent it", true, false},
  };
  const std::string body = "%!PS-Adobe-3.0\n%%Page: 1 1\nshowpage\n%%EOF\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingCoreDdi core;
    const DWORD jobId = BeginDocument(core, u"redirected");
    ASSERT_NE(jobId, 0u);
    ASSERT_TRUE(StartPage());
    // The job goes to a redirect file for post-processing.
    State().SetItem(QOEMPDEV_ITEM_REDIRECT_JOB, DWORD{1});
    std::string bytes = body;
    DWORD written = 0;
    ASSERT_EQ(Plugin().WritePrinter(&Pdev(), bytes.data(), static_cast<DWORD>(bytes.size()), &written), S_OK);
    ASSERT_TRUE(SendPage());
    // Proves that the file was there, since an empty folder is what the check after EndDoc looks
    // for.
    EXPECT_FALSE(testsupport::FolderEntries(platform::CurrentUserRedirectFolder()).empty());
    // Marks the byte as sent without closing the file, which is why the file is still in the
    // folder after EndDoc.
    if (c.sentAtEndOfStream) State().SetItem(QOEMPDEV_ITEM_END_OF_JOB_SENT, DWORD{1});
    ASSERT_TRUE(EndDoc());
    EXPECT_EQ(testsupport::FolderEntries(platform::CurrentUserRedirectFolder()).empty(), c.ended)
        << "the end of the job closes and hands on the redirect file";
    EXPECT_TRUE(Stream().empty()) << "the byte never goes through DrvWriteSpoolBuf";
    EndDocument();
    if (c.ended) {
      const std::string spooled = testsupport::ReadWholeFile(platform::JobDataFile(jobId));
      EXPECT_NE(spooled.find(body), std::string::npos) << "the redirected job reaches the spooler";
    }
    // In the second row the file is still there; left behind, it would be found by whatever looks
    // at the folder next.
    for (const auto& entry : testsupport::FolderEntries(platform::CurrentUserRedirectFolder())) {
      std::filesystem::remove(entry);
    }
  }
}

}  // namespace
}  // namespace plugintest
