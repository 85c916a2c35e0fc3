// From the data model to the caller: the builder test model taken part in
// with cache writes forced, the records written to the printer's store, and
// a fresh capability object (as in another process) answering every index
// from the store, decoded as the public DeviceCapabilities documentation
// lays the answers out.
#include <gtest/gtest.h>

#include <iconv.h>

#include <functional>
#include <string>
#include <vector>

#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "tests/complugins/capabilities/DocumentedDeviceCapabilities.h"
#include "tests/complugins/capabilities/ModelDrivenCapabilitiesTest.h"
#include "tests/support/ScopedEnvironment.h"

using namespace capabilitytest;

namespace {

// A test model is loaded, turned into capability records and written to the printer's store, and
// separate objects bound to the same printer then answer from that store. BuildAndStore drives the
// writing side through the fixture's own object, and Ask drives the reading side and returns the
// result code, answer word and buffer. Texts, locale and model changes must be in place before
// BuildAndStore, because names and sizes are fixed in the records at that point. The tests cover
// the answers by index, rebuilding from unchanged or reduced data, the paper locale, and names
// outside ASCII.
constexpr HRESULT kListAnswer = 0x0004DC01;

struct Answer {
  HRESULT result = E_UNEXPECTED;
  DWORD word = 0;
  std::vector<BYTE> out;
};

// The names of a packed answer: texts one after the other, each ended by 0.
std::vector<std::u16string> PackedNames(const std::vector<BYTE>& out, DWORD count) {
  // The walk stops at terminators and knows nothing of the buffer's end, so count must not exceed
  // the names really present. For the texts A and BC with count 2, the position goes from 0 to 2
  // and then to 5.
  std::vector<std::u16string> names;
  const auto* text = reinterpret_cast<const char16_t*>(out.data());
  std::size_t at = 0;
  for (DWORD i = 0; i < count; ++i) {
    std::u16string name;
    while (text[at] != 0) name += text[at++];
    // Stepping over the terminator puts the position on the next name. An empty name still moves
    // it by one unit and is kept as an empty string.
    ++at;
    names.push_back(name);
  }
  return names;
}

class DeviceCapabilitiesEndToEnd : public ModelDrivenCapabilitiesTest {
 protected:
  DeviceCapabilitiesEndToEnd() {
    // Paper answers are filtered for some module names, so a neutral one is set for this process.
    // The destructor clears it again.
    OperatingSystem::OverrideModuleNameForTesting(CQString(u"printhost"));
    // Fixed locale facts make the user-defined paper and the formatted texts independent of the
    // machine's settings. The locale test below lifts this override for itself.
    OperatingSystem::OverrideLocaleFactsForTesting(OperatingSystem::LocaleFacts{false, true});
  }
  ~DeviceCapabilitiesEndToEnd() override { OperatingSystem::OverrideModuleNameForTesting(std::nullopt); }

  // Takes part with writes forced and writes the records back.
  void BuildAndStore(const std::string& modelText = BuilderModel()) {
    // The order matters. Loading comes before the object and model are used, forcing is switched
    // on before the object takes part, and the update with all mask bits set builds the records
    // that the last call writes.
    Load(modelText);
    m_object->SetForceCapabilityCacheWrites(true);
    m_model->PopulateFromSourceData({m_object.get()}, true);
    m_object->UpdateCapabilities(0xFFFFFFFF);
    m_object->WriteChangedCapabilityCaches();
  }

  Answer Ask(MSDeviceCapabilities& object, WORD index, bool fBuffer, DWORD dwOld = 0) {
    Answer answer;
    // The non-zero fill makes unwritten bytes differ from zeros and terminators that the answer
    // really wrote.
    if (fBuffer) answer.out.assign(64 * 1024, 0xEE);
    answer.result = object.GetCachedDeviceCapabilities(nullptr, m_printer.Handle(), nullptr, index,
                                                       fBuffer ? answer.out.data() : nullptr, nullptr, nullptr, dwOld,
                                                       &answer.word);
    return answer;
  }
};

TEST_F(DeviceCapabilitiesEndToEnd, EveryAnsweredIndexFromTheDataModelThroughTheStore) {
  // These texts are set before the build because they become part of the stored records. Text 3715
  // is a format, which turns 600 and 1200 into "600 x 1200 dpi".
  TextResourceLoader::SetText(2704, u"User size");
  TextResourceLoader::SetText(1860, u"Any paper");
  TextResourceLoader::SetText(3715, u"%d x %d dpi");
  BuildAndStore();
  // Expected names that come from text resources are loaded the same way instead of being spelled
  // out, so the checks follow the resource texts.
  const std::u16string a4(PageText(6436).View());
  const std::u16string letter(PageText(6430).View());
  const std::u16string legal(PageText(6431).View());
  const std::u16string automatic(TextResourceLoader::LoadStringW(1514).View());
  // The card's paper id is taken from the model. Two of the six papers share it, which is why it
  // appears twice in the expected ids.
  const WORD card = static_cast<WORD>(m_model->GetMediaHandler().GetPageSize(ValueId(6500)).GetMsId());

  using Check = std::function<void(const std::vector<BYTE>&)>;
  // A row without a check function is compared by result code and answer words alone.
  struct Row {
    WORD index;
    HRESULT result;
    DWORD countWithoutBuffer;  // the count rule's minimum where it applies
    DWORD answerWithBuffer;
    Check check;
  };
  const Row rows[] = {
      {DC_PAPERS, kListAnswer, 374, 6,
       [&](const std::vector<BYTE>& out) {
         // The order is A4, Letter, Legal, the two cards and last the user-defined size with id
         // 256, DMPAPER_USER. The size and name rows below rely on the same positions.
         const WORD ids[] = {9, 1, 5, card, card, 256};
         for (int i = 0; i < 6; ++i) EXPECT_EQ(At<WORD>(out, i * 2), ids[i]) << i;
       }},
      {DC_PAPERSIZE, kListAnswer, 374, 6,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(At<LONG>(out, 0), 2100);  // A4 in tenths of a millimetre
         EXPECT_EQ(At<LONG>(out, 4), 2970);
         EXPECT_EQ(At<LONG>(out, 8), 2159);  // Letter
         EXPECT_EQ(At<LONG>(out, 12), 2794);
       }},
      {DC_PAPERNAMES, kListAnswer, 374, 6,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(SlotText(out, 0, 64), a4);
         EXPECT_EQ(SlotText(out, 1, 64), letter);
         // Slot 4 is the second entry with the card's id, so papers with equal ids keep separate
         // names.
         EXPECT_EQ(SlotText(out, 4, 64), u"5x8 Card");
         EXPECT_EQ(SlotText(out, 5, 64), u"User size");
       }},
      {DC_BINS, kListAnswer, 64, 5,
       [&](const std::vector<BYTE>& out) {
         const WORD ids[] = {15, 4, 257, 258, 259};
         for (int i = 0; i < 5; ++i) EXPECT_EQ(At<WORD>(out, i * 2), ids[i]) << i;
       }},
      {DC_BINNAMES, kListAnswer, 64, 5,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(SlotText(out, 0, 24), automatic);
         // Bin 258 is called Tray in the model, but slot 2 already has that name. The repeat is
         // shortened and numbered so that names stay distinct, and a third one becomes Tr~2.
         EXPECT_EQ(SlotText(out, 3, 24), u"Tr~1");
       }},
      {DC_MEDIATYPES, kListAnswer, 64, 4,
       [&](const std::vector<BYTE>& out) {
         // The values are 4-byte DWORDs in list order, not sorted. The name slots follow the same
         // order, so slot 2 is the name of 6801.
         const DWORD values[] = {5001, 6803, 6801, 6800};
         for (int i = 0; i < 4; ++i) EXPECT_EQ(At<DWORD>(out, i * 4), values[i]) << i;
       }},
      {DC_MEDIATYPENAMES, kListAnswer, 64, 4,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(SlotText(out, 0, 64), u"Any paper");
         EXPECT_EQ(SlotText(out, 2, 64), u"Recycled paper");
       }},
      {DC_ENUMRESOLUTIONS, kListAnswer, 16, 4,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(At<LONG>(out, 0), 600);  // the default first: 600 across, 1200 down
         EXPECT_EQ(At<LONG>(out, 4), 1200);
         // Byte 8 is the horizontal value of the second pair, since each pair is two 4-byte LONGs.
         EXPECT_EQ(At<LONG>(out, 8), 300);
       }},
      {DC_FILEDEPENDENCIES, S_OK, 0, 0, nullptr},
      {DC_MEDIAREADY, kListAnswer, 3, 3,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(SlotText(out, 0, 64), a4 + u", Plain");
         EXPECT_EQ(SlotText(out, 1, 64), letter + u", Recycled paper");
         // The third ready medium has no media type, so its text is the paper name without a
         // comma.
         EXPECT_EQ(SlotText(out, 2, 64), legal);
       }},
      // Extents packed as width | length << 16: family 8432's smallest 252.
      {DC_MINEXTENT, S_OK, 0x00FC00FC, 0x00FC00FC, nullptr},
      {DC_MAXEXTENT, S_OK, (12000u << 16) | 3200u, (12000u << 16) | 3200u, nullptr},
      {DC_DUPLEX, S_OK, 0, 0, nullptr},
      {DC_COPIES, S_OK, 9999, 9999, nullptr},
      {DC_COLLATE, S_OK, 1, 1, nullptr},
      {DC_PRINTRATE, S_OK, 30, 30, nullptr},
      {DC_PRINTRATEUNIT, S_OK, PRINTRATEUNIT_CPS, PRINTRATEUNIT_CPS, nullptr},
      {DC_PRINTERMEM, S_OK, 512, 512, nullptr},
      {DC_PRINTRATEPPM, S_OK, 35, 35, nullptr},
      {DC_STAPLE, S_OK, 1, 1, nullptr},
      {DC_FIELDS, S_OK, kAnsweredFields, kAnsweredFields, nullptr},
      // The private ones.
      {65525, kListAnswer, 374, 6,
       [&](const std::vector<BYTE>& out) {
         // Five records of 152 bytes put the sixth, the user-defined size, at byte 760. A change
         // to the record's layout breaks these offsets.
         EXPECT_EQ(At<WORD>(out, 152 * 5), 256);         // whole 152-byte records
         EXPECT_EQ(At<DWORD>(out, 152 * 5 + 20), 25008u);
       }},
      {65526, kListAnswer, 64, 5,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(PackedNames(out, 5), (std::vector<std::u16string>{automatic, u"Bypass tray", u"Tray", u"Tr~1",
                                                                       u"Tr~2"}));
       }},
      {65527, S_OK, 4, 4,
       [&](const std::vector<BYTE>& out) {
         EXPECT_EQ(At<DWORD>(out, 0), 0u);  // kind 0, the default
         EXPECT_EQ(At<DWORD>(out, 4), 600u);
         EXPECT_EQ(At<DWORD>(out, 8), 1200u);
         // The string is read up to its terminator, so this also checks that the name is ended
         // within the record.
         EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(out.data() + 12)), u"600 x 1200 dpi");
         EXPECT_EQ(out[76], 1) << "offered by feature 8";
       }},
      {65528, kListAnswer, 3, 3,
       [&](const std::vector<BYTE>& out) { EXPECT_EQ(PackedNames(out, 3)[2], legal); }},
      {65532, kListAnswer, 64, 5,
       [&](const std::vector<BYTE>& out) { EXPECT_EQ(At<DWORD>(out, 0), 7165u); }},
      {65533, S_OK, 1, 1, nullptr},
      {65530, S_OK, 1, 1, nullptr},
      {65517, S_OK, 0, 0, nullptr},
  };
  // A new object per row means that no index depends on what an earlier row loaded. The two
  // queries of a row share one object.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.index);
    auto object = m_printer.MakeBoundObject();
    // With dwOld at 0 the count shows the built-in minimum, such as 374 for six papers, and the
    // scalar answers owe nothing to the caller's value.
    const Answer count = Ask(*object, row.index, false, 0);
    const Answer full = Ask(*object, row.index, true, 0);
    EXPECT_EQ(count.result, row.result);
    EXPECT_EQ(full.result, row.result);
    // The numbers in this row are placeholders. The real expectation is the driver description's
    // file list, which must not be empty because its first entry is compared.
    if (row.index == DC_FILEDEPENDENCIES) {
      const auto& files = testsupport::TestDriverDescription().dependentFiles;
      EXPECT_EQ(count.word, files.size());
      EXPECT_EQ(SlotText(full.out, 0, 64), files.front());
      continue;
    }
    EXPECT_EQ(count.word, row.countWithoutBuffer);
    EXPECT_EQ(full.word, row.answerWithBuffer);
    if (row.check) row.check(full.out);
  }
  // The texts set at the top are shared by the process, so they are reset for later tests.
  TextResourceLoader::Reset();
}

TEST_F(DeviceCapabilitiesEndToEnd, ARebuildOfUnchangedDataWritesNoValue) {
  BuildAndStore();
  const std::vector<BYTE> before = m_printer.Stored(u"QPaperCaps");
  // Another value written by hand: an unchanged rebuild must leave it.
  m_printer.Store(u"QStaple", {1, 2, 3});
  const DWORD writes = m_object->GetStoreWrites();
  // This makes sure that the first build really wrote something. Otherwise an unchanged counter
  // below would prove nothing.
  ASSERT_GT(writes, 0u);
  m_object->UpdateCapabilities(0xFFFFFFFF);
  // The update builds the records again from the same data and finds no difference, so no cache is
  // marked as changed and the following write call has nothing to do.
  EXPECT_EQ(m_object->GetChangedCaches(), 0u);
  m_object->WriteChangedCapabilityCaches();
  EXPECT_EQ(m_object->GetStoreWrites(), writes);
  EXPECT_EQ(m_printer.Stored(u"QStaple"), (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(m_printer.Stored(u"QPaperCaps"), before);
}

TEST_F(DeviceCapabilitiesEndToEnd, ADataModelThatDropsTheMediaTypeFeatureRemovesTheStoredRecord) {
  BuildAndStore();
  auto before = m_printer.MakeBoundObject();
  // The value must be answered first. Otherwise the later E_FAIL could come from a value that was
  // never stored.
  ASSERT_EQ(Ask(*before, DC_MEDIATYPES, false).result, kListAnswer);
  std::string mediaType(kDefaultMediaType);
  // The property is placed before the first "kind" key in the feature's text. If that key were
  // absent, insert would throw, so the test cannot go on with an unchanged model by accident.
  mediaType.insert(mediaType.find("\"kind\""), "\"supported\": false, ");
  BuildAndStore(BuilderModel(kDefaultResolutions, mediaType));
  EXPECT_FALSE(m_printer.IsStored(u"QMediaCaps"));
  // A second object is needed because the first one has already loaded the media types and could
  // still answer from memory.
  auto after = m_printer.MakeBoundObject();
  EXPECT_EQ(Ask(*after, DC_MEDIATYPES, false).result, E_FAIL);
  EXPECT_EQ(Ask(*after, DC_MEDIATYPENAMES, true).result, E_FAIL);
}

// The user's paper from the locale (no fixed facts): the user-size record
// and the text of a size given by its dimensions.
TEST_F(DeviceCapabilitiesEndToEnd, ThePaperLocaleChoosesTheUserSizeAndTheUnits) {
  struct Case {
    const char* locale;
    WORD userPaperWidth;
    WORD userPaperLength;
    const char16_t* dimensions;
  };
  const Case cases[] = {
      {"en_US.UTF-8", 2159, 2794, u"8.27 x 11.69 inches"},
      {"de_DE.UTF-8", 2100, 2970, u"210.0 x 297.0 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    // LC_ALL takes precedence over LC_PAPER in the C library, so both are set. The previous
    // environment must stay replaced until the queries and the formatting below are done.
    testsupport::ScopedEnvironment environment({{"LC_ALL", ""}, {"LC_PAPER", c.locale}});
    // The constructor fixed the locale facts. Lifting that before the build lets the paper locale
    // decide the size that goes into the record.
    OperatingSystem::OverrideLocaleFactsForTesting(std::nullopt);
    BuildAndStore();
    auto object = m_printer.MakeBoundObject();
    const Answer sizes = Ask(*object, DC_PAPERSIZE, true);
    const Answer ids = Ask(*object, DC_PAPERS, true);
    // Position 5 is read from both buffers below, so the list must have six entries before its
    // offsets mean anything.
    ASSERT_EQ(sizes.word, 6u);
    EXPECT_EQ(At<WORD>(ids.out, 5 * 2), 256);
    // The sixth POINT starts at byte 40, with its length at byte 44. The US locale gives Letter,
    // 2159 x 2794, and the German one gives A4, 2100 x 2970.
    EXPECT_EQ(At<LONG>(sizes.out, 5 * 8), c.userPaperWidth);
    EXPECT_EQ(At<LONG>(sizes.out, 5 * 8 + 4), c.userPaperLength);
    CQString text;
    // The same A4 dimensions are formatted in both cases, so the locale alone makes the
    // difference: 210.0 mm divided by 25.4 is 8.27 inches, and 297.0 mm gives 11.69.
    MSDeviceCapabilities::FormatPaperDimensions(text, Dimension(2100, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                                Dimension(2970, Dimension::UNITS_TENTHS_OF_MILLIMETER),
                                                ValueId(VAL_UNSPECIFIED));
    EXPECT_EQ(text, CQString(c.dimensions));
  }
}

// glibc's UTF-16LE bytes of a UTF-8 text.
std::vector<BYTE> IconvUtf16le(const std::string& utf8) {
  // Naming the byte order keeps iconv from writing a byte order mark, which the name slots do not
  // have either.
  iconv_t converter = iconv_open("UTF-16LE", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  // One UTF-8 byte gives at most two bytes of UTF-16, so four per byte is more than enough and the
  // conversion cannot run out of room.
  std::vector<BYTE> out(utf8.size() * 4 + 4);
  char* in = const_cast<char*>(utf8.data());
  std::size_t inLeft = utf8.size();
  char* to = reinterpret_cast<char*>(out.data());
  std::size_t toLeft = out.size();
  EXPECT_NE(iconv(converter, &in, &inLeft, &to, &toLeft), static_cast<std::size_t>(-1));
  iconv_close(converter);
  // iconv lowers toLeft by what it wrote. For one ASCII letter the buffer has 8 bytes, 6 remain,
  // and the result is cut to 2.
  out.resize(out.size() - toLeft);
  return out;
}

// The bytes of a name slot up to its terminator.
std::vector<BYTE> SlotBytes(const std::vector<BYTE>& out, std::size_t index, std::size_t units) {
  // The decoded text supplies just the length, and the bytes returned are those of the answer
  // itself. Slot 2 of 64 units, for example, starts at byte 256.
  const std::u16string text = SlotText(out, index, units);
  const BYTE* first = out.data() + index * units * 2;
  return std::vector<BYTE>(first, first + text.size() * 2);
}

TEST_F(DeviceCapabilitiesEndToEnd, NonAsciiAndNonBmpNamesAreTheUtf16OfTheirText) {
  // A tray name and a product's media-type names outside ASCII and outside
  // the BMP; the long one is cut before the pair that would not fit.
  const std::string trayName = "Fach \u00c4 \U0001F4C4";
  // The text has 64 units, but a slot holds 63 and a terminator. Cutting at 63 would leave half a
  // pair, so 62 letters are expected.
  const std::string longMedia = std::string(62, 'x') + "\U0001F4DC";  // 62 units, then a pair
  const std::string mediaName = "Papier \u00fc \U0001F4DC \u2713";
  std::string model = BuilderModel();
  // The first match is replaced, and a text that is not found is reported, because an unmatched
  // replacement would leave the model unchanged.
  auto replace = [&model](const std::string& from, const std::string& to) {
    const std::size_t at = model.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    model.replace(at, from.size(), to);
  };
  replace(R"("bin": 258, "name": "Tray")", R"("bin": 258, "name": ")" + trayName + R"(")");
  // Besides renaming 6801, this adds a name for 6803. In the media list these are slots 2 and 1,
  // as the order there is 5001, 6803, 6801.
  replace(R"("6801": "Recycled paper")", R"("6801": ")" + mediaName + R"(", "6803": ")" + longMedia + R"(")");
  BuildAndStore(model);
  auto object = m_printer.MakeBoundObject();
  const Answer bins = Ask(*object, DC_BINS, true);
  const Answer names = Ask(*object, DC_BINNAMES, true);
  const Answer media = Ask(*object, DC_MEDIATYPENAMES, true);
  // Ids and names are matched by position, so both answers must have the same number of bins
  // before a slot found in one is used in the other.
  ASSERT_EQ(bins.word, names.word);
  auto slotOfBin = [&](WORD id) {
    for (DWORD i = 0; i < bins.word; ++i)
      if (At<WORD>(bins.out, i * 2) == id) return static_cast<std::size_t>(i);
    ADD_FAILURE() << "no bin " << id;
    return std::size_t{0};
  };
  // The expected text is given as raw UTF-8 bytes and converted by iconv, so it does not depend on
  // the conversion under test. C3 84 is U+00C4, and F0 9F 93 84 is U+1F4C4.
  EXPECT_EQ(SlotBytes(names.out, slotOfBin(258), 24), IconvUtf16le("Fach \xC3\x84 \xF0\x9F\x93\x84"));
  EXPECT_EQ(SlotBytes(media.out, 1, 64), IconvUtf16le(std::string(62, 'x')));
  EXPECT_EQ(SlotBytes(media.out, 2, 64), IconvUtf16le("Papier \xC3\xBC \xF0\x9F\x93\x9C \xE2\x9C\x93"));
}

}  // namespace
