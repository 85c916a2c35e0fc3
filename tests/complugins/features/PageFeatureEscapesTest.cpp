// The watermark and LAN fax features: their escapes (payloads that do not
// fit, repeats, reply sizes), the flags their EnablePDEV handlers set, and
// their data moved by ResetPDEV and freed by DisablePDEV.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/FeatureEscapeCodes.h"
#include "complugins/features/FinishingVerticalFeature.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/features/WatermarkVerticalFeature.h"
#include "complugins/pdev/QOemPdev.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/PersistentAttributes.h"
#include "platform/LittleEndian.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/RecordingOemDriver.h"

namespace {

using Bytes = std::vector<BYTE>;

// Drives the watermark and LAN fax features directly through their handlers and compares the
// answers, the records they hold and the bytes that reach a recording driver. Escapes deliver data
// that a feature holds until a setup, page, prolog or document point writes it out; if that point
// has already passed, the escape can write it itself. JobDevmode supplies the settings that
// EnablePDEV reads, and the fixture supplies the device objects. Escapes return ULONG, so the
// HRESULT failures are cast for comparison. Success differs between the features: 1 for the
// watermark, 0 for the fax.
constexpr ULONG ANSWER_E_FAIL = static_cast<ULONG>(E_FAIL);
constexpr ULONG ANSWER_E_NOTIMPL = static_cast<ULONG>(E_NOTIMPL);

// A watermark payload: the header, then the parts' bytes in the order
// given (setup, per-page, end), each where its pair says.
Bytes WatermarkPayload(DWORD flags, const std::string& perPage, const std::string& end, const std::string& setup) {
  std::vector<unsigned char> bytes;
  // The header is eight words: a zero, the flags, then offset and length of the per-page, end and
  // setup parts. The parts follow in another order, setup first. For PAGE, END and SETUP the setup
  // part lies at 32, per-page at 37 and end at 41, 44 bytes in all.
  const DWORD setupAt = 32;
  const DWORD perPageAt = setupAt + static_cast<DWORD>(setup.size());
  const DWORD endAt = perPageAt + static_cast<DWORD>(perPage.size());
  for (DWORD word : {DWORD{0}, flags, perPageAt, static_cast<DWORD>(perPage.size()), endAt,
                     static_cast<DWORD>(end.size()), setupAt, static_cast<DWORD>(setup.size())}) {
    platform::AppendLittle32(bytes, word);
  }
  for (const std::string* part : {&setup, &perPage, &end}) bytes.insert(bytes.end(), part->begin(), part->end());
  return bytes;
}

// Overwrites one header word and keeps the size, so that a payload can contradict itself. Offset 8
// is the per-page offset, 16 the end offset and 28 the setup length.
void SetWord(Bytes& bytes, std::size_t at, DWORD value) {
  std::vector<unsigned char> word;
  platform::AppendLittle32(word, value);
  std::memcpy(bytes.data() + at, word.data(), 4);
}

// A devmode whose settings hold the given integer and option features.
class JobDevmode {
 public:
  // A negative argument leaves that setting out, which is not the same as storing 0. With both
  // left out, no item is written at all.
  JobDevmode(LONG watermark, LONG jobType) {
    // Parsed items are cached across QDevmode objects, so those of an earlier case must not be
    // left over.
    GlobalCaches::ClearQDevmodeCaches();
    AttributeBytesRawList list;
    if (watermark >= 0) list.AddIntegerValue(WatermarkVerticalFeature::FEATURE_WATERMARK, watermark);
    if (jobType >= 0) list.AddOptionValue(LanFaxVerticalFeature::FEATURE_JOB_TYPE, jobType);
    if (watermark >= 0 || jobType >= 0) {
      PersistentAttributes attributes;
      attributes.SetAttributeBytesListForNameSpace(PersistentAttributes::GetDataModelDocPropNameSpaceId(), list);
      QDevmode writer(m_dm.Get());
      // The settings are written by a bag of their own, so the one that Bag() returns later has to
      // read them from the block.
      writer.StoreItem(DEVMODE_KEY_DATAMODEL_DATA, attributes.GetPersistentAttributesState());
      EXPECT_TRUE(writer.GenerateBinary());
    }
  }
  // The bag refers to the devmode in m_dm, so the JobDevmode has to outlive it.
  QDevmode Bag() { return QDevmode(m_dm.Get()); }

 private:
  devmodetest::TestDevmode m_dm{devmodetest::CoreLayout::PostScript};
};

class PageFeatures : public ::testing::Test {
 protected:
  // Sends an escape with an input of exactly its size (the sanitizer sees
  // any read beyond it) and the reply buffer given.
  template <typename Feature>
  ULONG Escape(Feature& feature, ULONG code, const Bytes& input, ULONG cjOut, DWORD* reply) {
    // Empty input becomes a null pointer with size 0. Otherwise the allocation ends right behind
    // the input, where a vector might have spare capacity that hides a longer read.
    std::unique_ptr<BYTE[]> exact(input.empty() ? nullptr : new BYTE[input.size()]);
    if (!input.empty()) std::memcpy(exact.get(), input.data(), input.size());
    return feature.EscapeHandler(&m_pdevobj, &m_pdev, code, static_cast<ULONG>(input.size()), exact.get(), cjOut,
                                 reply);
  }

  DEVOBJ m_pdevobj{};
  QOemPdev m_pdev;
  testsupport::RecordingOemDriver m_driver;
  DEVINFO m_devInfo{};
};

TEST_F(PageFeatures, WatermarkEscapeRefusesWhatDoesNotFitAndKeepsItsRecords) {
  WatermarkVerticalFeature feature;
  JobDevmode dm(-1, -1);
  QDevmode bag = dm.Bag();
  feature.EnablePDEVHandler(&m_pdevobj, bag, &m_devInfo, &m_driver, WatermarkVerticalFeature::DRIVER_TYPE_POSTSCRIPT);
  const Bytes good = WatermarkPayload(0x10, "PAGE", "END", "SETUP");
  // All ones, so that a written zero differs from an untouched byte. A reply size of 1 covers only
  // the low byte, hence the mask below.
  DWORD reply = 0xFFFFFFFF;
  ASSERT_EQ(Escape(feature, QLV_ESC_WATERMARK, good, 1, &reply), 1u);
  EXPECT_EQ(reply & 0xFF, 0u);
  // These are copies: with pointers, a record changed in place would be compared with itself.
  const ByteBuffer keptPage = *feature.GetPageRecord();
  const ByteBuffer keptSetup = *feature.GetSetupRecord();
  // One payload becomes two records, each with 32 bytes of header: per-page and end part in one,
  // the setup part in the other.
  ASSERT_EQ(keptPage.size(), 32u + 4 + 3);
  ASSERT_EQ(keptSetup.size(), 32u + 5);

  struct Case {
    const char* name;
    Bytes input;
    ULONG cjOut;
    bool withReply;
    ULONG answer;
  };
  Bytes setupBeyond = good;
  // The setup part would end at 32 + 44 = 76, while the input has 44 bytes.
  SetWord(setupBeyond, 28, static_cast<DWORD>(good.size()));  // setup length past the end
  Bytes offsetOverflow = good;
  SetWord(offsetOverflow, 8, 0xFFFFFFF0);  // offset + length wraps in 32 bits
  Bytes endBeyond = good;
  // The end part now starts at 43 with a length of 3, so only its first byte lies inside the 44.
  SetWord(endBeyond, 16, static_cast<DWORD>(good.size()) - 1);
  // Reply size 0 goes with no buffer and size 1 with a buffer. The other combinations listed fail
  // although their payload is good.
  const Case cases[] = {
      {"no input", {}, 0, false, ANSWER_E_FAIL},
      {"shorter than its header", Bytes(good.begin(), good.begin() + 31), 0, false, ANSWER_E_FAIL},
      {"setup part beyond the input", setupBeyond, 0, false, ANSWER_E_FAIL},
      {"per-page offset that overflows", offsetOverflow, 0, false, ANSWER_E_FAIL},
      {"end part crossing the input's end", endBeyond, 0, false, ANSWER_E_FAIL},
      {"reply size 2", good, 2, true, ANSWER_E_FAIL},
      {"reply size 1 without a buffer", good, 1, false, ANSWER_E_FAIL},
      {"a buffer with reply size 0", good, 0, true, ANSWER_E_FAIL},
      {"another escape", good, 0, false, ANSWER_E_NOTIMPL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD word = 0xFFFFFFFF;
    // A fax escape serves as the code this feature does not handle. Its answer differs from that
    // for a bad payload, so a caller can tell the two apart.
    const ULONG code = c.answer == ANSWER_E_NOTIMPL ? QLV_ESC_FAX_RECIPIENTS : QLV_ESC_WATERMARK;
    EXPECT_EQ(Escape(feature, code, c.input, c.cjOut, c.withReply ? &word : nullptr), c.answer);
    EXPECT_EQ(*feature.GetPageRecord(), keptPage);
    EXPECT_EQ(*feature.GetSetupRecord(), keptSetup);
  }
  // Not even the accepted payload was written, because no setup or page point has been reached.
  EXPECT_TRUE(m_driver.writes.empty());
}

TEST_F(PageFeatures, WatermarkPartsGoOutAtTheirPointsWithTheParityOperand) {
  struct Case {
    const char* name;
    DWORD flags;
    ULONGLONG driverType;
    // What pages 1 and 2 write at page setup and at the end of the page.
    std::string page1, page2;
  };
  // The flags choose the point and the pages. In the cases with driver type 0x200 the text is
  // preceded by true or false according to the page's parity; with type 0 it goes out alone. Flags
  // 0 give false on page 1 and true on page 2, and the second case reverses that.
  const Case cases[] = {
      {"at the end of each page, PostScript", 0, 0x200, "false P", "true P"},
      {"odd pages true", 0x80 | 0x2000 | 0x2000000, 0x200, "true P", "false P"},
      {"at page setup, no operand", 0x10, 0, "P", "P"},
      {"first page only", 0x20, 0, "P", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the place of the fixture's driver, so that each case starts with an empty stream.
    testsupport::RecordingOemDriver driver;
    WatermarkVerticalFeature feature;
    JobDevmode dm(-1, -1);
    QDevmode bag = dm.Bag();
    feature.EnablePDEVHandler(&m_pdevobj, bag, &m_devInfo, &driver, c.driverType);
    ASSERT_EQ(Escape(feature, QLV_ESC_WATERMARK, WatermarkPayload(c.flags, "P", "E", "S"), 0, nullptr), 1u);
    feature.CommandHandler_PSINJECT_ENDSETUP(&m_pdevobj);
    EXPECT_EQ(driver.Stream(), "S");
    std::string pages;
    for (DWORD page = 1; page <= 2; ++page) {
      // Parity and the first-page rule depend on this number, so it is set before either handler
      // runs.
      m_pdev.m_dwPageNumber = page;
      driver.writes.clear();
      // Both points are passed on each page and their output is taken together, so a watermark
      // written at both would show up as a doubled text.
      feature.CommandHandler_PSINJECT_ENDPAGESETUP(&m_pdevobj, &m_pdev);
      feature.CommandHandler_PSINJECT_SHOWPAGE(&m_pdevobj, &m_pdev);
      EXPECT_EQ(driver.Stream(), page == 1 ? c.page1 : c.page2) << "page " << page;
    }
    driver.writes.clear();
    feature.HandleEndDoc(&m_pdevobj);
    EXPECT_EQ(driver.Stream(), "E");
    // The setup part went out in this document, but its mark is gone at the end, so it does not
    // carry over to another one.
    EXPECT_FALSE(feature.IsSetupSent());
  }
}

TEST_F(PageFeatures, WatermarkRecordsArrivingAfterThePageSetupGoOutAtOnce) {
  WatermarkVerticalFeature feature;
  JobDevmode dm(-1, -1);
  QDevmode bag = dm.Bag();
  feature.EnablePDEVHandler(&m_pdevobj, bag, &m_devInfo, &m_driver, 0);
  m_pdev.m_dwPageNumber = 1;
  // Nothing is held yet, so nothing is written, but the feature notes that the point has passed.
  feature.CommandHandler_PSINJECT_ENDPAGESETUP(&m_pdevobj, &m_pdev);
  EXPECT_TRUE(m_driver.writes.empty());
  ASSERT_EQ(Escape(feature, QLV_ESC_WATERMARK, WatermarkPayload(0x10, "P", "", "S"), 0, nullptr), 1u);
  // The escape catches up by itself and keeps the usual order, setup part before page part.
  EXPECT_EQ(m_driver.Stream(), "SP");
  // A second escape replaces the records; the setup part was handled.
  ASSERT_EQ(Escape(feature, QLV_ESC_WATERMARK, WatermarkPayload(0x10, "Q", "", "T"), 0, nullptr), 1u);
  // The page already has its P, so Q is not written in addition.
  EXPECT_EQ(m_driver.Stream(), "SP");
  // A refused write changes no state.
  m_driver.answer = E_FAIL;
  EXPECT_FALSE(feature.DoWatermark(&m_pdevobj, &m_pdev, true));
}

TEST_F(PageFeatures, EnablePdevHandlersSetDontJournalOnlyWhenTheJobNeedsIt) {
  struct Case {
    const char* name;
    LONG watermark;
    LONG jobType;
    bool watermarkSets;
    bool faxSets;
  };
  // Watermark 0 and job type 7890 are settings that are present but ask for nothing special, so
  // they must act like missing ones.
  const Case cases[] = {
      {"no settings", -1, -1, false, false},
      {"watermark 0", 0, 7890, false, false},
      {"watermark 3", 3, -1, true, false},
      {"LAN fax job", -1, LanFaxVerticalFeature::JOB_TYPE_LAN_FAX, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobDevmode dm(c.watermark, c.jobType);
    QDevmode bag = dm.Bag();
    DEVINFO info{};
    // A bit that is already set must survive: the handlers add GCAPS_DONTJOURNAL, which keeps GDI
    // from journaling the job, and leave the other capabilities alone.
    info.flGraphicsCaps = 0x1;
    WatermarkVerticalFeature watermark;
    EXPECT_EQ(watermark.EnablePDEVHandler(&m_pdevobj, bag, &info, &m_driver, 0x200), S_OK);
    EXPECT_EQ(info.flGraphicsCaps, c.watermarkSets ? (0x1 | GCAPS_DONTJOURNAL) : 0x1u);
    // Set back, or the watermark's flag would be taken for one set by the fax feature.
    info.flGraphicsCaps = 0x1;
    LanFaxVerticalFeature fax;
    EXPECT_EQ(fax.EnablePDEVHandler(&m_pdevobj, bag, &info, &m_driver, 0x200, 8433), S_OK);
    EXPECT_EQ(info.flGraphicsCaps, c.faxSets ? (0x1 | GCAPS_DONTJOURNAL) : 0x1u);
    EXPECT_EQ(fax.GetControllerFamily(), 8433u);
  }
}

Bytes RecipientList(DWORD count, std::size_t records) {
  // Count and number of records are separate so that they can disagree: count 3 with 2 records
  // claims more than the payload holds. The records are zeros, as the tests look only at sizes.
  std::vector<unsigned char> bytes;
  platform::AppendLittle32(bytes, count);
  bytes.resize(4 + records * LanFaxVerticalFeature::RECIPIENT_RECORD_SIZE, 0);
  return bytes;
}

TEST_F(PageFeatures, LanFaxEscapesTakeEachBlockOnceAndRefuseShortPayloads) {
  struct Step {
    const char* name;
    ULONG code;
    Bytes input;
    ULONG cjOut;
    bool withReply;
    ULONG answer;
  };
  // Eight bytes more than the fixed part, to see that what follows it is kept too.
  const Bytes options(LanFaxVerticalFeature::OPTIONS_FIXED_SIZE + 8, 0);
  // The steps share one object, so their order matters. A refused payload does not use up a
  // block's one chance: good recipients are still taken after three bad lists, and only then is
  // another good list refused. The e-mail address is the exception and can be sent again.
  const Step steps[] = {
      {"recipients shorter than their count", QLV_ESC_FAX_RECIPIENTS, RecipientList(3, 2), 1, true, ANSWER_E_FAIL},
      {"a count whose records overflow", QLV_ESC_FAX_RECIPIENTS, RecipientList(0xFFFFFFFF, 1), 0, false,
       ANSWER_E_FAIL},
      {"recipients under the count's size", QLV_ESC_FAX_RECIPIENTS, Bytes{1, 0}, 0, false, ANSWER_E_FAIL},
      {"recipients", QLV_ESC_FAX_RECIPIENTS, RecipientList(2, 2), 1, true, 0},
      {"recipients again", QLV_ESC_FAX_RECIPIENTS, RecipientList(1, 1), 1, true, ANSWER_E_FAIL},
      {"options under 56 bytes", QLV_ESC_FAX_OPTIONS, Bytes(55, 0), 0, false, ANSWER_E_FAIL},
      {"options", QLV_ESC_FAX_OPTIONS, options, 0, false, 0},
      {"options again", QLV_ESC_FAX_OPTIONS, options, 0, false, ANSWER_E_FAIL},
      {"cover sheet without input", QLV_ESC_FAX_COVER_SHEET, {}, 0, false, ANSWER_E_FAIL},
      {"cover sheet with reply size 4", QLV_ESC_FAX_COVER_SHEET, Bytes{'C'}, 4, true, ANSWER_E_FAIL},
      {"cover sheet", QLV_ESC_FAX_COVER_SHEET, Bytes{'C', 'S'}, 0, false, 0},
      {"e-mail", QLV_ESC_FAX_CONFIRMATION_EMAIL, Bytes{'a', '@', 'b'}, 1, true, 0},
      {"e-mail replaced", QLV_ESC_FAX_CONFIRMATION_EMAIL, Bytes{'c', '@', 'd'}, 0, false, 0},
      {"another escape", 0xF4357505, Bytes{1}, 0, false, ANSWER_E_NOTIMPL},
  };
  LanFaxVerticalFeature fax;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    DWORD reply = 0xFFFFFFFF;
    EXPECT_EQ(Escape(fax, s.code, s.input, s.cjOut, s.withReply ? &reply : nullptr), s.answer);
    // The reply byte is written on refusal too: 1 for taken, 0 for refused. The watermark escape
    // replies 0 on success.
    if (s.withReply && s.cjOut == 1) {
      EXPECT_EQ(reply & 0xFF, s.answer == 0 ? 1u : 0u);
    }
  }
  ASSERT_NE(fax.GetRecipients(), nullptr);
  // Two records show that the first accepted list was kept and the later one, with a single
  // record, changed nothing.
  EXPECT_EQ(fax.GetRecipients()->size(), 4 + 2 * LanFaxVerticalFeature::RECIPIENT_RECORD_SIZE);
  ASSERT_NE(fax.GetFaxOptions(), nullptr);
  EXPECT_EQ(fax.GetFaxOptions()->size(), options.size());
  // The payload has one byte for each character, while the feature returns wide text. The address
  // sent last wins.
  EXPECT_EQ(fax.GetConfirmationEmail(), u"c@d");
}

TEST_F(PageFeatures, TheCoverSheetGoesOutOnceAtTheStartOfTheProlog) {
  // The sheet needs both its data and the prolog, which may come in either order; whichever comes
  // second writes it.
  for (bool beforeProlog : {true, false}) {
    SCOPED_TRACE(beforeProlog ? "escape before the prolog" : "escape after the prolog");
    testsupport::RecordingOemDriver driver;
    LanFaxVerticalFeature fax;
    JobDevmode dm(-1, LanFaxVerticalFeature::JOB_TYPE_LAN_FAX);
    QDevmode bag = dm.Bag();
    fax.EnablePDEVHandler(&m_pdevobj, bag, &m_devInfo, &driver, 0x200, 1);
    if (beforeProlog) {
      ASSERT_EQ(Escape(fax, QLV_ESC_FAX_COVER_SHEET, Bytes{'C', 'S'}, 0, nullptr), 0u);
    }
    fax.SetCoverSheetDue();
    // Without a sheet the call fails, but the sheet stays due, which lets the later escape write
    // it at once.
    const HRESULT atProlog = fax.WritePendingOutput(&m_pdevobj, &m_pdev);
    if (!beforeProlog) {
      EXPECT_EQ(atProlog, E_FAIL);
      ASSERT_EQ(Escape(fax, QLV_ESC_FAX_COVER_SHEET, Bytes{'C', 'S'}, 0, nullptr), 0u);
    }
    EXPECT_EQ(driver.Stream(), "CS");
    EXPECT_EQ(fax.GetCoverSheet(), nullptr);
    // Writing gives up the data, so a further call finds nothing and cannot repeat the sheet.
    EXPECT_EQ(fax.WritePendingOutput(&m_pdevobj, &m_pdev), E_FAIL);
    EXPECT_EQ(driver.Stream(), "CS");
  }
}

TEST_F(PageFeatures, ResetMovesTheDataAndDisableFreesIt) {
  // Held by pointer, so that the old objects can be destroyed while the new ones still use the
  // moved data.
  auto oldWatermark = std::make_unique<WatermarkVerticalFeature>();
  auto oldFax = std::make_unique<LanFaxVerticalFeature>();
  JobDevmode dm(-1, -1);
  QDevmode bag = dm.Bag();
  oldWatermark->EnablePDEVHandler(&m_pdevobj, bag, &m_devInfo, &m_driver, 0);
  ASSERT_EQ(Escape(*oldWatermark, QLV_ESC_WATERMARK, WatermarkPayload(0, "P", "E", "S"), 0, nullptr), 1u);
  // This call and SetCoverSheetDue below put the old objects into the middle of a job, a state
  // that must not move along with the data.
  oldWatermark->CommandHandler_PSINJECT_ENDPAGESETUP(&m_pdevobj, &m_pdev);
  ASSERT_EQ(Escape(*oldFax, QLV_ESC_FAX_RECIPIENTS, RecipientList(1, 1), 0, nullptr), 0u);
  ASSERT_EQ(Escape(*oldFax, QLV_ESC_FAX_COVER_SHEET, Bytes{'C'}, 0, nullptr), 0u);
  ASSERT_EQ(Escape(*oldFax, QLV_ESC_FAX_CONFIRMATION_EMAIL, Bytes{'m'}, 0, nullptr), 0u);
  oldFax->SetCoverSheetDue();

  WatermarkVerticalFeature newWatermark;
  LanFaxVerticalFeature newFax;
  // Data the new objects held before is freed (the sanitizer sees a leak).
  ASSERT_EQ(Escape(newWatermark, QLV_ESC_WATERMARK, WatermarkPayload(0, "X", "", ""), 0, nullptr), 1u);
  ASSERT_EQ(Escape(newFax, QLV_ESC_FAX_OPTIONS, Bytes(56, 0), 0, nullptr), 0u);
  newWatermark.TakeDataFrom(*oldWatermark);
  newFax.TakeDataFrom(*oldFax);
  EXPECT_EQ(oldWatermark->GetPageRecord(), nullptr);
  EXPECT_EQ(oldWatermark->GetSetupRecord(), nullptr);
  ASSERT_NE(newWatermark.GetPageRecord(), nullptr);
  // 32 bytes of header plus P and E. The record with X, which the new object held before, would
  // have 33.
  EXPECT_EQ(newWatermark.GetPageRecord()->size(), 32u + 2);
  // The mark belongs to the page that the old object had set up; the new one has yet to pass that
  // point. The same goes for the cover sheet being due.
  EXPECT_FALSE(newWatermark.IsPageSetupSeen());
  EXPECT_EQ(oldFax->GetRecipients(), nullptr);
  ASSERT_NE(newFax.GetRecipients(), nullptr);
  EXPECT_NE(newFax.GetCoverSheet(), nullptr);
  EXPECT_EQ(newFax.GetFaxOptions(), nullptr);  // the old object had none
  EXPECT_EQ(newFax.GetConfirmationEmail(), u"m");
  EXPECT_FALSE(newFax.IsCoverSheetDue());
  // If old and new objects still shared data, the release below would touch memory freed here.
  oldWatermark.reset();
  oldFax.reset();

  // Release also drops the driver interface, so nothing can be written through it afterwards.
  newWatermark.ReleaseData();
  newFax.ReleaseData();
  EXPECT_EQ(newWatermark.GetPageRecord(), nullptr);
  EXPECT_EQ(newWatermark.GetDriverInterface(), nullptr);
  EXPECT_EQ(newFax.GetRecipients(), nullptr);
  EXPECT_EQ(newFax.GetCoverSheet(), nullptr);
  EXPECT_EQ(newFax.GetDriverInterface(), nullptr);
}

TEST_F(PageFeatures, ObjectsStartEmpty) {
  FinishingVerticalFeature finishing;
  // No printer is expressed by INVALID_HANDLE_VALUE, so a test for null would not detect it.
  EXPECT_EQ(finishing.GetPrinterHandle(), INVALID_HANDLE_VALUE);
  finishing.SetPrinterHandle(reinterpret_cast<HANDLE>(0x42));
  EXPECT_EQ(finishing.printerHandle, reinterpret_cast<HANDLE>(0x42));
  LanFaxVerticalFeature fax;
  EXPECT_EQ(fax.GetPreferenceName(0), u"AddDupRecPrompt");
  EXPECT_EQ(fax.GetPreferenceName(4), u"PersistConfirmationEmail");
  // EnablePDEVHandler is never called on this object, so both calls below have to manage with
  // neither records nor a driver interface.
  WatermarkVerticalFeature watermark;
  EXPECT_EQ(watermark.GetPageRecord(), nullptr);
  // Nothing held: the end of the document writes nothing.
  watermark.HandleEndDoc(&m_pdevobj);
  EXPECT_FALSE(watermark.DoWatermark(&m_pdevobj, &m_pdev, false));
}

}  // namespace
