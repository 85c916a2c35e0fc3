// The private devmode block: where it is found, how its items are read and
// written, and what becomes of blocks that do not agree.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "complugins/devmode/QDevmode.h"
#include "complugins/devmode/UnalignedAccess.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/GlobalCaches.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "tests/complugins/devmode/DevmodeFixture.h"
#include "tests/support/ReportRecorder.h"

namespace {

using devmodetest::BlockItem;
using devmodetest::CoreLayout;
using devmodetest::MakeBlockBytes;
using devmodetest::TestDevmode;

// Checks how QDevmode finds, reads, writes, clears and converts the 5956-byte private block behind
// a driver's core data in a devmode. A typical test builds a block with MakeBlockBytes, puts it
// into a TestDevmode, binds a QDevmode to it and compares the bytes afterwards. The helpers read
// the layout without QDevmode: a CRC at offset 56 over the 5896 bytes from 60, an item count at
// 60, and from 62 on the items, each an id word, a length word and the value. Parsed items are
// cached under the CRC, so the parameterised suite clears the caches before each test.
std::vector<BYTE> TextBytes(const CQString& text) {
  ByteBuffer buffer(text);
  return buffer.bytes();
}

std::vector<BYTE> Fill(size_t size, BYTE value) { return std::vector<BYTE>(size, value); }

// Block fields need not be aligned: the first item's value starts at 66, which is no multiple of
// 4, so words and dwords are read through the unaligned loads.
WORD WordAt(const std::vector<BYTE>& bytes, size_t offset) { return unaligned::LoadWord(bytes.data() + offset); }

DWORD DwordAt(const std::vector<BYTE>& bytes, size_t offset) { return unaligned::LoadDword(bytes.data() + offset); }

// The item ids of a block in stored order.
std::vector<WORD> StoredIds(const std::vector<BYTE>& block) {
  // Walks the items by their own lengths: 8 value bytes in the item at 62 put the next header at
  // 62 + 4 + 8 = 74. Count and lengths are taken as stated, so the block must really hold the
  // items it claims.
  std::vector<WORD> ids;
  size_t at = 62;
  for (WORD i = 0; i < WordAt(block, 60); ++i) {
    ids.push_back(WordAt(block, at));
    at += 4 + WordAt(block, at + 2);
  }
  return ids;
}

// The first 60 bytes are left out of the CRC, so header and reserved bytes can change without
// breaking it, while the count at 60 and everything after it cannot.
bool CrcHolds(const std::vector<BYTE>& block) { return DwordAt(block, 56) == Crc32::GetCrc(block.data() + 60, 5896); }

class QDevmodeBlockTest : public ::testing::TestWithParam<CoreLayout> {
 protected:
  // The same fixtures are used for both core layouts, so without this a second run could be served
  // items parsed in the first.
  void SetUp() override { GlobalCaches::ClearQDevmodeCaches(); }
};

TEST_P(QDevmodeBlockTest, HandMadeBlockIsFoundParsedAndRewrittenByteForByte) {
  const std::vector<BYTE> fixture = MakeBlockBytes({{2, TextBytes(u"excel.exe")}, {4, TextBytes(u"alice")}});
  const std::vector<BYTE> header(fixture.begin(), fixture.begin() + 16);
  // Little-endian: 0x1744 is the block size 5956, and 0x170C is 5900, the size less the 56 bytes
  // in front of the CRC.
  EXPECT_EQ(header, (std::vector<BYTE>{0x44, 0x17, 0, 0, '1', 'N', 'L', 'Q', 1, 0, 0, 0, 0x0C, 0x17, 0, 0}));

  TestDevmode dm(GetParam());
  dm.WriteBlock(fixture);
  // The result points into the devmode itself and is no copy, so a write through it changes the
  // caller's devmode.
  EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(dm.Get()), dm.Block());

  QDevmode bag(dm.Get());
  CQString text;
  ASSERT_TRUE(bag.GetStringItem(2, text));
  EXPECT_EQ(text, u"excel.exe");
  ASSERT_TRUE(bag.GetStringItem(4, text));
  EXPECT_EQ(text, u"alice");
  EXPECT_FALSE(bag.GetStringItem(3, text));

  // Storing an item again makes the bag write the block: the same bytes.
  ByteBuffer value;
  ASSERT_TRUE(bag.GetItem(4, value));
  bag.StoreItem(4, value);
  ASSERT_TRUE(bag.GenerateBinary());
  // Comparing the whole block pins the header, the item order, the CRC and the unused tail at
  // once.
  EXPECT_EQ(dm.ReadBlock(), fixture);
}

TEST_P(QDevmodeBlockTest, OneFlippedByteFailsTheCrcWithoutTracingTheItems) {
  const std::vector<BYTE> intact = MakeBlockBytes({{2, TextBytes(u"excel.exe")}, {4, TextBytes(u"alice")}});
  std::vector<BYTE> fixture = intact;
  // This is the low byte of the second character: 0x78 becomes 0x79, so the text would read
  // eycel.exe. Count, ids and lengths stay valid, which leaves the CRC as the only sign of the
  // change.
  fixture[62 + 4 + 2] ^= 0x01;  // one bit of item 2's value
  TestDevmode dm(GetParam());
  // The intact block first: its items are cached under the CRC that the
  // flipped block still states, and that cache must not serve it.
  dm.WriteBlock(intact);
  {
    QDevmode warm(dm.Get());
    CQString text;
    ASSERT_TRUE(warm.GetStringItem(4, text));
  }
  dm.WriteBlock(fixture);

  testsupport::ReportRecorder reports;
  QDevmode bag(dm.Get());
  CQString text;
  EXPECT_FALSE(bag.GetStringItem(4, text));
  EXPECT_TRUE(reports.HasTraceContaining(u"QDevmode::Initialize(): CRC failed on Qelvo Private Devmode...dumping it."));
  EXPECT_TRUE(reports.HasTraceContaining(u"item count 2"));
  // The trace may state how many items there were, but item texts can be personal, so the text of
  // item 4 must appear in none of the records.
  for (const ReportRecord& record : reports.Records()) {
    EXPECT_EQ(record.message.Find(u"alice"), -1);
  }

  // The next write replaces the old items with the new ones only.
  bag.StoreItem(7, ByteBuffer::createFromLongValue(1));
  ASSERT_TRUE(bag.GenerateBinary());
  const std::vector<BYTE> written = dm.ReadBlock();
  // A failed CRC discards all items, not just the damaged one: item 4 was intact and is gone as
  // well.
  EXPECT_EQ(StoredIds(written), std::vector<WORD>{7});
  EXPECT_TRUE(CrcHolds(written));
}

TEST_P(QDevmodeBlockTest, ClearedBlockTakesItsFirstItem) {
  TestDevmode dm(GetParam());
  QDevmode bag;
  EXPECT_FALSE(bag.Initialize_impl(dm.Get()));  // bound, but nothing in it
  // The bag stays bound although Initialize_impl answered false, so items can be stored and the
  // write has a place to go.
  EXPECT_TRUE(bag.InitializeMapOnFirstUse());
  bag.StoreItem(9, ByteBuffer::createFromLongValue(0x01020304));
  ASSERT_TRUE(bag.GenerateBinary());

  const std::vector<BYTE> block = dm.ReadBlock();
  EXPECT_EQ(WordAt(block, 60), 1);
  EXPECT_EQ(WordAt(block, 62), 9);
  EXPECT_EQ(WordAt(block, 64), 4);
  EXPECT_EQ(DwordAt(block, 66), 0x01020304u);
  EXPECT_TRUE(CrcHolds(block));
  EXPECT_NE(DwordAt(block, 56), 0u);
}

// The layouts keep the word that leads to the block at different offsets, so finding, reading and
// writing are run against both.
INSTANTIATE_TEST_SUITE_P(BothCoreLayouts, QDevmodeBlockTest,
                         ::testing::Values(CoreLayout::PostScript, CoreLayout::Unidrv));

// Items stored as 22, 1, 4 are written as 1, 4, 22. Item 23 is not stored here: the write adds it
// when there is an item 22, and a block without one, such as that with items 4 and 5 below, gets
// none. Item 1 is written although its value is empty.
TEST(QDevmodeItems, ItemsAreWrittenInAscendingIdOrderWithTheAttributesHash) {
  TestDevmode dm(CoreLayout::PostScript);
  QDevmode bag(dm.Get());
  bag.StoreItem(22, ByteBuffer(CQString(u"ticket")));
  bag.StoreItem(1, ByteBuffer());
  bag.StoreItem(4, ByteBuffer(CQString(u"bob")));
  ASSERT_TRUE(bag.GenerateBinary());
  EXPECT_EQ(StoredIds(dm.ReadBlock()), (std::vector<WORD>{1, 4, 22, 23}));
}

TEST(QDevmodeItems, StoringAnIdAgainReplacesItsValue) {
  TestDevmode dm(CoreLayout::PostScript);
  dm.WriteBlock(MakeBlockBytes({{4, TextBytes(u"alice")}}));
  testsupport::ReportRecorder reports;
  QDevmode bag(dm.Get());
  bag.StoreItem(4, ByteBuffer(CQString(u"bob")));
  EXPECT_TRUE(reports.HasTraceContaining(u"    Updating Item: 4"));
  bag.StoreItem(5, ByteBuffer(CQString(u"x")));
  EXPECT_TRUE(reports.HasTraceContaining(u"    Adding Item: 5"));
  ASSERT_TRUE(bag.GenerateBinary());
  EXPECT_EQ(StoredIds(dm.ReadBlock()), (std::vector<WORD>{4, 5}));

  // A second bag reads the value back from the devmode; asking the first one would only show what
  // it holds itself.
  QDevmode reread(dm.Get());
  CQString text;
  ASSERT_TRUE(reread.GetStringItem(4, text));
  EXPECT_EQ(text, u"bob");
}

// Duplicates are treated in opposite ways: within a block the first value wins, while a repeated
// StoreItem lets the last one win.
TEST(QDevmodeItems, AnIdTwiceInABlockKeepsItsFirstValue) {
  TestDevmode dm(CoreLayout::Unidrv);
  dm.WriteBlock(MakeBlockBytes({{4, TextBytes(u"first")}, {4, TextBytes(u"second")}}));
  QDevmode bag(dm.Get());
  CQString text;
  ASSERT_TRUE(bag.GetStringItem(4, text));
  EXPECT_EQ(text, u"first");
}

TEST(QDevmodeItems, WritingWithoutAStoreLeavesTheBlockAsItWas) {
  TestDevmode dm(CoreLayout::PostScript);
  std::vector<BYTE> block = MakeBlockBytes({{2, TextBytes(u"app")}});
  // Offset 20 lies in front of the CRC region, so the block stays valid.
  block[20] = 0x5A;  // reserved bytes are carried as found
  dm.WriteBlock(block);
  QDevmode bag(dm.Get());
  CQString text;
  bag.GetStringItem(2, text);
  // With nothing stored there is nothing to write, and that counts as success.
  ASSERT_TRUE(bag.GenerateBinary());
  EXPECT_EQ(dm.ReadBlock(), block);
}

TEST(QDevmodeItems, EmptyAndAbsentItemsAreNotStrings) {
  TestDevmode dm(CoreLayout::PostScript);
  // Item 2 is present with length 0 and item 3 is missing. GetStringItem answers false for both
  // and leaves the caller's text alone, so a default put there beforehand survives.
  dm.WriteBlock(MakeBlockBytes({{2, {}}}));
  QDevmode bag(dm.Get());
  CQString text(u"unchanged");
  EXPECT_FALSE(bag.GetStringItem(2, text));
  EXPECT_FALSE(bag.GetStringItem(3, text));
  EXPECT_EQ(text, u"unchanged");
}

TEST(QDevmodeBinding, NamesOfFullLengthLoseTheirLastCharacter) {
  TestDevmode dm(CoreLayout::PostScript);
  // Filling all 32 characters leaves no room for a terminator. Binding puts a NUL at index 31 of
  // the caller's own arrays, so that later string reads stop inside them.
  for (int i = 0; i < CCHDEVICENAME; ++i) dm.Get()->dmDeviceName[i] = u'D';
  for (int i = 0; i < CCHFORMNAME; ++i) dm.Get()->dmFormName[i] = u'F';
  QDevmode bag(dm.Get());
  EXPECT_EQ(dm.Get()->dmDeviceName[31], 0);
  EXPECT_EQ(dm.Get()->dmFormName[31], 0);
  EXPECT_EQ(dm.Get()->dmFormName[30], u'F');
  EXPECT_EQ(bag.GetPPublicDevmode(), dm.Get());
}

TEST(QDevmodeBinding, NullArgumentsThrowAndTheDefaultBagHasNoDevmode) {
  // The constructor and the static functions throw on null, whereas Initialize_impl, further down,
  // traces and returns false.
  EXPECT_THROW(QDevmode(nullptr), ExceptionInvalidArgumentNullPointer);
  EXPECT_THROW(QDevmode::GetOemDevmodeFromDevmode(nullptr), ExceptionInvalidArgumentNullPointer);
  EXPECT_THROW(QDevmode::ClearOemDevmode(nullptr), ExceptionInvalidArgumentNullPointer);

  testsupport::ReportRecorder reports;
  QDevmode bag;
  EXPECT_EQ(bag.GetPPublicDevmode(), nullptr);
  ASSERT_EQ(reports.Assertions().size(), 1u);
  EXPECT_FALSE(bag.Initialize_impl(nullptr));
  EXPECT_TRUE(reports.HasTraceContaining(u"QDevmode::Initialize(): pPublicDevmode is NULL."));
  // Storing needs no devmode, since the items live in the bag; the lack of one shows only at the
  // write.
  bag.StoreItem(3, ByteBuffer::createFromLongValue(1));
  EXPECT_FALSE(bag.GenerateBinary());
  EXPECT_TRUE(reports.HasTraceContaining(u"DEVMODE pointer is NULL in call to QDevmode.GenerateBinary"));
}

// Devmodes of exactly their stated size, so that a read past the private
// data is caught by the sanitizer build.
std::vector<BYTE> ExactDevmode(WORD driverExtra) {
  std::vector<BYTE> bytes(sizeof(DEVMODEW) + driverExtra, 0);
  DEVMODEW dm{};
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = driverExtra;
  std::memcpy(bytes.data(), &dm, sizeof dm);
  return bytes;
}

TEST(QDevmodeLocating, SmallPrivateDataHoldsNoBlock) {
  // The sizes sit around the words at offsets 8 and 114 that can lead to a block. The first fits
  // from 10 bytes on, the second from 116 on; with less, the word must not be read at all.
  for (WORD extra : {0, 8, 10, 11, 116, 117}) {
    std::vector<BYTE> bytes = ExactDevmode(extra);
    // The word becomes 0x1010, or 4112, far beyond private data of at most 117 bytes.
    if (extra >= 10) std::memset(bytes.data() + sizeof(DEVMODEW) + 8, 0x10, 2);
    EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(reinterpret_cast<DEVMODEW*>(bytes.data())), nullptr) << extra;
  }
}

TEST(QDevmodeLocating, PublicPartSmallerThanDevmodeIsAnAssertion) {
  TestDevmode dm(CoreLayout::PostScript);
  // dmSize states where the public part ends. A value below sizeof(DEVMODEW) gives null and one
  // assertion, not an exception as a null pointer does.
  dm.Get()->dmSize = 156;
  testsupport::ReportRecorder reports;
  EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(dm.Get()), nullptr);
  ASSERT_EQ(reports.Assertions().size(), 1u);
  EXPECT_NE(reports.Assertions()[0].message.Find(u"Devmode size, 156, is less than sizeof(DEVMODE)."), -1);
}

TEST(QDevmodeLocating, SecondLayoutIsTriedWhenTheFirstPointsNowhere) {
  TestDevmode dm(CoreLayout::Unidrv, 300);
  dm.WriteBlock(MakeBlockBytes({{2, TextBytes(u"app")}}));
  // 40 falls inside the 300 bytes of core data, where no block header stands, so the search has to
  // go on to the Unidrv word.
  dm.WriteCoreWord(114, 40);  // the PostScript layout's word points at no block
  EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(dm.Get()), dm.Block());
}

TEST(QDevmodeLocating, BlockRunningPastThePrivateDataIsNotABlock) {
  TestDevmode dm(CoreLayout::Unidrv, 300);
  dm.WriteBlock(MakeBlockBytes({}));
  // 6255 is one byte short of the 300 bytes of core data plus the block; at 6256 the block fits
  // exactly and is found. The whole block is measured against dmDriverExtra, not just its header.
  dm.Get()->dmDriverExtra = static_cast<WORD>(300 + 5956 - 1);
  EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(dm.Get()), nullptr);
  dm.Get()->dmDriverExtra = static_cast<WORD>(300 + 5956);
  EXPECT_EQ(QDevmode::GetOemDevmodeFromDevmode(dm.Get()), dm.Block());
}

TEST(QDevmodeLocating, ForeignBlockBindsAnEmptyBag) {
  TestDevmode dm(CoreLayout::PostScript);
  std::vector<BYTE> block = MakeBlockBytes({{2, TextBytes(u"app")}});
  // Bytes 4 to 7 hold the 1NLQ mark. They are outside the CRC region, so the CRC still holds and
  // the mark alone makes the block foreign.
  std::memcpy(block.data() + 4, "XXXX", 4);
  dm.WriteBlock(block);
  QDevmode bag;
  EXPECT_FALSE(bag.Initialize_impl(dm.Get()));
  CQString text;
  EXPECT_FALSE(bag.GetStringItem(2, text));
  EXPECT_TRUE(bag.IsAttributeBytesListEmpty());
}

TEST(QDevmodeBadInput, ItemsRunningPastTheBlockAreDroppedFromTheFirstThatDoesNotFit) {
  struct Case {
    const char* name;
    WORD claimedCount;
    WORD lastLength;  // of a third item placed at the end
  };
  // With count 65535, item 9 has length 0 and the zeros behind it read as more items of 4 bytes,
  // until (5956 - 88) / 4 = 1467 of them, item 9 included, have used up the block. With length
  // 60000 the third item would end at 88 + 4 + 60000, also past 5956.
  for (const Case& c : {Case{"count beyond the items", 65535, 0}, Case{"length beyond the block", 3, 60000}}) {
    std::vector<BYTE> block = MakeBlockBytes({{2, TextBytes(u"app")}, {4, TextBytes(u"user")}}, false);
    block[60] = static_cast<BYTE>(c.claimedCount);
    block[61] = static_cast<BYTE>(c.claimedCount >> 8);
    // A third item header near the end whose value would pass the block.
    const size_t third = 62 + 4 + 8 + 4 + 10;
    // third is 88: app takes 4 + 8 bytes and user 4 + 10, as each text is stored with its
    // terminating NUL.
    block[third] = 9;
    block[third + 2] = static_cast<BYTE>(c.lastLength);
    block[third + 3] = static_cast<BYTE>(c.lastLength >> 8);
    // Computed after the edits, so that the block passes the CRC check and the walk over the items
    // is what has to stop.
    const DWORD crc = Crc32::GetCrc(block.data() + 60, 5896);
    std::memcpy(block.data() + 56, &crc, 4);

    TestDevmode dm(CoreLayout::PostScript);
    dm.WriteBlock(block);
    testsupport::ReportRecorder reports;
    QDevmode bag(dm.Get());
    CQString text;
    EXPECT_TRUE(bag.GetStringItem(2, text)) << c.name;
    EXPECT_TRUE(bag.GetStringItem(4, text)) << c.name;
    EXPECT_EQ(text, u"user") << c.name;
    EXPECT_TRUE(reports.HasTraceContaining(u"runs past the private devmode")) << c.name;
  }
}

TEST(QDevmodeBadInput, BagThatDoesNotFitIsRefusedAndStaysToBeWritten) {
  TestDevmode dm(CoreLayout::PostScript);
  dm.WriteBlock(MakeBlockBytes({{2, TextBytes(u"app")}}));
  const std::vector<BYTE> before = dm.ReadBlock();
  QDevmode bag(dm.Get());
  // Item 2 takes 4 + 8 bytes; item 5 would need 4 + 5879 more: one too many.
  bag.StoreItem(5, ByteBuffer(Fill(5879, 0xAB).data(), 5879));
  testsupport::ReportRecorder reports;
  // A refused write leaves the old block whole, which requires the size to be known before the
  // first byte is written.
  EXPECT_FALSE(bag.GenerateBinary());
  EXPECT_EQ(dm.ReadBlock(), before);
  EXPECT_TRUE(reports.HasTraceContaining(u"more than the 5894 bytes"));

  // One byte less fits exactly, and the bag (still to be written) writes it.
  bag.StoreItem(5, ByteBuffer(Fill(5878, 0xAB).data(), 5878));
  ASSERT_TRUE(bag.GenerateBinary());
  const std::vector<BYTE> after = dm.ReadBlock();
  EXPECT_EQ(StoredIds(after), (std::vector<WORD>{2, 5}));
  // 4 + 8 + 4 + 5878 is 5894, the whole room from 62 to 5956, so the block's last byte belongs to
  // item 5.
  EXPECT_EQ(after.back(), 0xAB);
  EXPECT_TRUE(CrcHolds(after));
}

TEST(QDevmodeClearing, ClearedBlockHasItsHeaderAndNothingElse) {
  std::vector<BYTE> block = MakeBlockBytes({{2, TextBytes(u"app")}});
  // A junk header shows that clearing relies on nothing in the old block.
  std::memset(block.data(), 0x77, 16);
  QDevmode::ClearOemDevmode(reinterpret_cast<QPrivateDevmode*>(block.data()));
  EXPECT_EQ(block, MakeBlockBytes({}, false));
}

class QDevmodeConverting : public ::testing::Test {
 protected:
  QPrivateDevmode* Out() { return reinterpret_cast<QPrivateDevmode*>(m_out.data()); }
  // Item 99 represents old content: if a conversion leaves part of it behind, the comparison with
  // the expected block fails.
  std::vector<BYTE> m_out = MakeBlockBytes({{99, TextBytes(u"old")}});
};

TEST_F(QDevmodeConverting, NullPointersFailAndTouchNothing) {
  const std::vector<BYTE> before = m_out;
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(nullptr, Out(), 5956, 5956), FALSE);
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(Out(), nullptr, 5956, 5956), FALSE);
  EXPECT_EQ(m_out, before);
}

TEST_F(QDevmodeConverting, AnOutgoingBufferSmallerThanABlockIsNotWritten) {
  // Each buffer is allocated at exactly its stated size, so the sanitizer
  // build catches a write past it; nothing inside it may change either.
  const std::vector<BYTE> in = MakeBlockBytes({{2, TextBytes(u"app")}});
  // 62 is where the items would begin and 5955 is one byte short. The incoming block is complete,
  // so the outgoing size alone causes the refusal.
  for (DWORD size : {0u, 12u, 62u, 5955u}) {
    SCOPED_TRACE(size);
    std::vector<BYTE> out(size, 0xC3);
    const std::vector<BYTE> before = out;
    // An empty vector may have a null data pointer, which would be refused for being null. The
    // dummy byte keeps the pointer usable, so that size 0 is what gets tested.
    BYTE dummy = 0;
    QPrivateDevmode* pOut = reinterpret_cast<QPrivateDevmode*>(out.empty() ? &dummy : out.data());
    EXPECT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<const QPrivateDevmode*>(in.data()), pOut, 5956, size),
              FALSE);
    EXPECT_EQ(out, before);
    EXPECT_EQ(dummy, 0);
  }
}

TEST_F(QDevmodeConverting, ForeignOrTooShortBlocksLeaveAClearedBlock) {
  std::vector<BYTE> foreign = MakeBlockBytes({{2, TextBytes(u"app")}});
  std::memcpy(foreign.data() + 4, "ABCD", 4);
  // TRUE does not mean that settings were taken over: unusable input still yields a proper empty
  // block, without the old item 99.
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(foreign.data()), Out(), 5956, 5956), TRUE);
  EXPECT_EQ(m_out, MakeBlockBytes({}, false));

  // Filled again, because the first conversion has already cleared it.
  m_out = MakeBlockBytes({{99, TextBytes(u"old")}});
  std::vector<BYTE> tiny(11, 0);  // less than a header: nothing of it is read
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(tiny.data()), Out(), 11, 5956), TRUE);
  EXPECT_EQ(m_out, MakeBlockBytes({}, false));
}

TEST_F(QDevmodeConverting, FullBlockIsCopiedWhole) {
  std::vector<BYTE> in = MakeBlockBytes({{2, TextBytes(u"app")}, {4, TextBytes(u"user")}});
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(in.data()), Out(), 5956, 5956), TRUE);
  EXPECT_EQ(m_out, in);
  // One buffer for both sides works as well.
  EXPECT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(in.data()),
                                        reinterpret_cast<QPrivateDevmode*>(in.data()), 5956, 5956),
            TRUE);
  // m_out still holds the first copy, so this compares the block converted onto itself with what
  // it was before.
  EXPECT_EQ(m_out, in);
}

// A shorter block of an older writer: the same header and items, its CRC
// over its own (shorter) region.
std::vector<BYTE> ShortBlock(DWORD size, bool fValidCrc) {
  std::vector<BYTE> block = MakeBlockBytes({{2, TextBytes(u"app")}, {4, TextBytes(u"user")}}, false);
  // Both items end at 88, so cutting the block at 1000 bytes loses none of them.
  block.resize(size);
  std::memcpy(block.data(), &size, 4);
  // For 1000 bytes the CRC covers 940. Flipping its lowest bit below is certain to make it wrong.
  DWORD crc = Crc32::GetCrc(block.data() + 60, size - 60);
  if (!fValidCrc) crc ^= 1;
  std::memcpy(block.data() + 56, &crc, 4);
  return block;
}

TEST_F(QDevmodeConverting, ShorterBlockKeepsItsItemsWhenItsCrcHolds) {
  std::vector<BYTE> in = ShortBlock(1000, true);
  ASSERT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(in.data()), Out(), 1000, 5956), TRUE);
  // The header takes on the full sizes and the CRC is computed anew, because one over 940 bytes
  // does not match the 5896 bytes of a full block.
  EXPECT_EQ(DwordAt(m_out, 0), 5956u);
  EXPECT_EQ(DwordAt(m_out, 12), 5900u);
  EXPECT_TRUE(CrcHolds(m_out));
  EXPECT_EQ(StoredIds(m_out), (std::vector<WORD>{2, 4}));
  EXPECT_TRUE(std::all_of(m_out.begin() + 1000, m_out.end(), [](BYTE b) { return b == 0; }));

  // A fresh CRC for this block would make damaged items pass as good ones.
  std::vector<BYTE> broken = ShortBlock(1000, false);
  ASSERT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(broken.data()), Out(), 1000, 5956), TRUE);
  EXPECT_FALSE(CrcHolds(m_out));  // its own CRC was wrong: carried, and it fails
}

TEST_F(QDevmodeConverting, HeaderClaimingMoreThanTheCallerHasIsBounded) {
  // The header says 5956 bytes, but the incoming devmode holds only 500 of
  // them: exactly 500 are allocated, so a longer read is caught.
  std::vector<BYTE> full = MakeBlockBytes({{2, TextBytes(u"app")}});
  std::vector<BYTE> in(full.begin(), full.begin() + 500);
  ASSERT_EQ(QDevmode::ConvertOEMDevmode(reinterpret_cast<QPrivateDevmode*>(in.data()), Out(), 500, 5956), TRUE);
  // The range starts behind the header and includes the CRC at 56, which is thus carried as it
  // came. The bytes cut off were zeros, and zeros take their place.
  EXPECT_TRUE(std::equal(in.begin() + 16, in.end(), m_out.begin() + 16));
  EXPECT_TRUE(std::all_of(m_out.begin() + 500, m_out.end(), [](BYTE b) { return b == 0; }));
}

}  // namespace
