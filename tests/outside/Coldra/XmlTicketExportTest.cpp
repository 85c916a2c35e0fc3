// The XML job ticket of a data model: the translator of each feature set,
// both encodings, what is written and what is left out, the characters XML
// does not allow, and the model file's feature sets. The ticket is read
// back with libxml2's parser, as a device would.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>

#include "outside/Coldra/AttributeTranslatorForXml.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ModelExtraServices.h"
#include "platform/TextConversion.h"
#include "tests/outside/Coldra/TicketTestModel.h"
#include "tests/support/DataFileRefusal.h"
#include "tests/support/TextEdits.h"

namespace {

using testsupport::ReplacedOnce;

// Exports job tickets from a small model, parses them again and compares what a reader would find
// through XPath. The fixture holds one DataModelManager; a test changes settings through its
// feature services, Export asks for the translator of a feature set and returns the ticket's
// bytes, and ParsedTicket answers questions about them. Settings must be changed before the
// export, since the ticket shows their state at that moment. The last two tests need no fixture:
// one loads broken model files, the other compares two managers.
std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.bytes().data()), buffer.bytes().size());
}

// A parsed ticket; XPath answers as UTF-8 text.
class ParsedTicket {
 public:
  // XML_PARSE_NONET keeps the parser off the network, and the other two flags silence its
  // messages. A ticket that is not well formed leaves m_doc null, which Parsed reports; the size
  // is passed along because UTF-16 bytes hold zeros.
  explicit ParsedTicket(const std::string& bytes)
      : m_doc(xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "ticket.xml", nullptr,
                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING)) {}
  // xmlFreeDoc accepts null, so a failed parse needs no check here.
  ~ParsedTicket() { xmlFreeDoc(m_doc); }
  bool Parsed() const { return m_doc != nullptr; }

  std::string Text(const std::string& xpath) const {
    if (m_doc == nullptr) return "(not parsed)";
    xmlXPathContextPtr context = xmlXPathNewContext(m_doc);
    // string() turns a node set into the text of its first node, and an empty set into an empty
    // string. A missing element therefore reads the same as an empty one, which is why tests for
    // absence use Count. The temporary expression text lives until the call returns.
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(("string(" + xpath + ")").c_str()), context);
    // The text is copied here because stringval belongs to the result, which is freed next.
    std::string text = result != nullptr && result->stringval != nullptr
                           ? reinterpret_cast<const char*>(result->stringval)
                           : "(no result)";
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return text;
  }
  // XPath gives the number as text, such as "2", and stod reads it back. For a ticket that did not
  // parse, Text answers "(not parsed)" and stod throws, so the absence of a document cannot pass
  // as a count of 0.
  double Count(const std::string& xpath) const { return std::stod(Text("count(" + xpath + ")")); }

 private:
  xmlDocPtr m_doc;
};

// GoogleTest builds a new fixture for each test, so settings changed in one test do not reach the
// next.
class XmlTicketExportTest : public ::testing::Test {
 protected:
  XmlTicketExportTest() : m_model(coldratest::TicketModel()) {}

  DataModelFeatureServices& Services() { return m_model.GetFeatureServices(); }

  // Failures come back as text in parentheses, which is not XML. A test that parses it gets
  // Parsed() false, and where the ticket is printed with the assertion the message tells which
  // step failed.
  std::string Export(int featureSet, int encoding = 1, bool current = true) {
    std::unique_ptr<AttributeTranslatorForXml> translator = Services().GetQpifTranslator(featureSet);
    if (!translator) return "(no translator)";
    ByteBuffer buffer;
    if (!translator->ExportToBuffer(buffer, encoding, current)) return "(export failed)";
    return Bytes(buffer);
  }

  DataModelManager m_model;
};

// Five settings are given values here; the others in the set show their defaults, such as
// one-sided for sides and staple-top-left for finishings.
TEST_F(XmlTicketExportTest, ThePrintSetWritesEverySettingWithAValueByItsKind) {
  ASSERT_TRUE(Services().GetIntegerFeature(SettingIdentifier(43)).SetValue(3));
  ASSERT_TRUE(Services().GetStringFeature(SettingIdentifier(78)).SetValue(CQString(u"Quarterly report")));
  ASSERT_TRUE(Services().GetOptionFeature(SettingIdentifier(210, 175)).SetValue(ValueId(10901)));
  const BYTE passcodeBytes[] = {0x01, 0xAB};
  const ByteBuffer passcode(passcodeBytes, 2);
  ASSERT_TRUE(Services().GetBytesFeature(SettingIdentifier(638)).SetValue(passcode));
  FILETIME time{};  // 2026-12-18 09:30:00 UTC
  // A FILETIME counts steps of 100 nanoseconds from 1601 in UTC, split into two 32-bit halves: the
  // cast keeps the low half and the shift by 32 brings down the high one. The count is a whole
  // number of seconds, hence the .000Z expected below.
  const unsigned long long ticks = 134420598000000000ULL;
  time.dwLowDateTime = static_cast<DWORD>(ticks);
  time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  ASSERT_TRUE(Services().GetDateTimeFeature(SettingIdentifier(860)).SetValue(time));

  const std::string ticket = Export(FEATURES_PARTICIPATING_IN_PRINT_TICKET);
  const ParsedTicket xml(ticket);
  ASSERT_TRUE(xml.Parsed()) << ticket;
  struct Row {
    const char* xpath;
    const char* expected;
  };
  // Some values change form on the way out. The passcode bytes 0x01 and 0xAB become two upper-case
  // hex digits each, "01AB", and the x-dimension default of 2100 is written multiplied by 100, as
  // 210000.
  const Row rows[] = {
      {"/job-ticket/@feature-set", "218"},
      {"/job-ticket/@settings", "current"},
      {"/job-ticket/sides", "one-sided"},
      {"/job-ticket/sides/@syntax", "keyword"},
      {"/job-ticket/sides/@value", "5420"},
      {"/job-ticket/sides/@feature", "46"},
      {"/job-ticket/copies", "3"},
      {"/job-ticket/color-print", "true"},
      {"/job-ticket/job-name", "Quarterly report"},
      {"/job-ticket/job-passcode", "01AB"},
      {"/job-ticket/printer-resolution/@cross-feed", "600"},
      {"/job-ticket/printer-resolution/@units", "dpi"},
      {"/job-ticket/job-time", "2026-12-18T09:30:00.000Z"},
      {"/job-ticket/media-col/media-type", "ticket-plain"},
      {"/job-ticket/media-col/x-dimension", "210000"},
      {"/job-ticket/finishings/item", "staple-top-left"},
  };
  for (const Row& row : rows) EXPECT_EQ(xml.Text(row.xpath), row.expected) << row.xpath << "\n" << ticket;
  // No value, not on the device, not in the set: not written.
  EXPECT_EQ(xml.Count("/job-ticket/sender-name"), 0) << "a string without a value";
  // Feature 999 is listed in set 218, so it is its "supported": false that keeps it out.
  EXPECT_EQ(xml.Count("/job-ticket/not-on-this-device"), 0);
  // The job type has a default, normal-print, so only the choice of set can keep it out.
  EXPECT_EQ(xml.Count("/job-ticket/job-type"), 0) << "not in the print set";
  // The readers of the ticket find the media type's syntax right after its name.
  EXPECT_NE(ticket.find("<media-type syntax=\"keyword\""), std::string::npos) << ticket;
}

// The three string settings of set 228 have no value in this test, which leaves two elements under
// the root. Inside media-col, x-dimension has a default of 2100 and is still left out, because the
// path [210, 175] picks one member and not the whole collection.
TEST_F(XmlTicketExportTest, TheFaxSetWritesOnlyItsSettingsAndAMemberInsideItsCollection) {
  ASSERT_TRUE(Services().GetOptionFeature(SettingIdentifier(36)).SetValue(ValueId(7894)));
  ASSERT_TRUE(Services().GetOptionFeature(SettingIdentifier(210, 175)).SetValue(ValueId(10902)));
  const ParsedTicket xml(Export(FEATURES_PARTICIPATING_IN_FAX_TICKET));
  ASSERT_TRUE(xml.Parsed());
  EXPECT_EQ(xml.Text("/job-ticket/@feature-set"), "228");
  EXPECT_EQ(xml.Text("/job-ticket/job-type"), "job-fax");
  EXPECT_EQ(xml.Count("/job-ticket/*"), 2) << "job type and the media collection";
  EXPECT_EQ(xml.Count("/job-ticket/media-col/*"), 1) << "the set names the media type alone";
  EXPECT_EQ(xml.Text("/job-ticket/media-col/media-type"), "Tab Stock 1");
  EXPECT_EQ(xml.Text("/job-ticket/media-col/media-type/@syntax"), "name") << "a value name with blanks is no keyword";
}

// The sets come from the model file, which lists 218 and 228. Asking for 219 gives null, so
// callers must test the pointer before they export.
TEST_F(XmlTicketExportTest, ASetTheModelFileDoesNotListGivesNoTranslator) {
  EXPECT_EQ(Services().GetQpifTranslator(219), nullptr);
  EXPECT_EQ(Services().GetQpifTranslator(FEATURES_PARTICIPATING_IN_FAX_TICKET)->GetFeatureSet(), 228);
}

TEST_F(XmlTicketExportTest, BothEncodingsCarryTheSameDocument) {
  ASSERT_TRUE(Services().GetStringFeature(SettingIdentifier(78)).SetValue(CQString(u"\u65e5\u672c\u8a9e \U0001F5A8")));
  const std::string utf8 = Export(218, AttributeTranslatorForXml::TICKET_ENCODING_UTF8);
  const std::string utf16 = Export(218, AttributeTranslatorForXml::TICKET_ENCODING_UTF16LE);
  ASSERT_GE(utf16.size(), 2u);
  // rfind with position 0 can match at the very start and nowhere else, so this means "begins
  // with".
  EXPECT_EQ(utf8.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << "no byte-order mark in UTF-8";
  EXPECT_EQ(utf16.substr(0, 2), std::string("\xFF\xFE", 2)) << "little-endian byte-order mark";
  ASSERT_EQ(utf16.size() % 2, 0u);
  std::u16string units;
  // The loop skips the two bytes of the byte-order mark and joins the low byte with the high one:
  // E5 65 becomes 0x65E5. The casts to unsigned char matter, since a signed char E5 would widen to
  // a negative number and set the upper bits too.
  for (std::size_t i = 2; i < utf16.size(); i += 2)
    units.push_back(static_cast<char16_t>(static_cast<unsigned char>(utf16[i]) | static_cast<unsigned char>(utf16[i + 1]) << 8));
  // Apart from the byte-order mark, the encoding named in the XML declaration is the one
  // difference allowed between the two.
  EXPECT_EQ(platform::Utf16ToUtf8(units),
            ReplacedOnce(utf8, "encoding=\"UTF-8\"", "encoding=\"UTF-16\""));
  const ParsedTicket xml(utf16);
  EXPECT_EQ(xml.Text("/job-ticket/job-name"), "\u65e5\u672c\u8a9e \U0001F5A8");
}

TEST_F(XmlTicketExportTest, CharactersXmlDoesNotAllowAreDroppedAndTheRestComesBack) {
  struct Case {
    const char* what;
    std::u16string name;
    const char* readBack;  // UTF-8
  };
  const Case cases[] = {
      {"markup", u"\"Q\" <1> & 'x'", "\"Q\" <1> & 'x'"},
      {"tab, LF, CR kept", u"a\tb\nc\rd", "a\tb\nc\rd"},
      {"ESC and the universal exit", u"\x1b%-12345X@PJL", "%-12345X@PJL"},
      {"other controls", std::u16string(u"a\x01\x08\x0b\x0c\x1f", 6) + u"b" + std::u16string(1, u'\0') + u"c", "abc"},
      {"lone high surrogate", std::u16string(u"x") + char16_t(0xD83D) + u"y", "xy"},
      {"lone low surrogate at the end", std::u16string(u"x") + char16_t(0xDE00), "x"},
      {"U+FFFE and U+FFFF", std::u16string(u"p") + char16_t(0xFFFE) + char16_t(0xFFFF) + u"q", "pq"},
      {"Japanese and a pair kept", u"\u5370\u5237 \U0001F5A8", "\u5370\u5237 \U0001F5A8"},
      {"DEL and C1 are allowed", u"a\x7f\x85z", "a\x7f\u0085z"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    // The same text goes into three settings, so the rule is checked for each string element and
    // not for the job name alone.
    for (int feature : {78, 82, 83})
      ASSERT_TRUE(Services().GetStringFeature(SettingIdentifier(feature)).SetValue(CQString(test.name)));
    for (int encoding : {1, 2}) {
      const std::string ticket = Export(218, encoding);
      const ParsedTicket xml(ticket);
      ASSERT_TRUE(xml.Parsed()) << "encoding " << encoding;
      // A parser turns a bare CR into LF, so the CR case comes back unchanged only if the export
      // writes it as a character reference.
      EXPECT_EQ(xml.Text("/job-ticket/job-name"), test.readBack) << "encoding " << encoding;
      EXPECT_EQ(xml.Text("/job-ticket/sender-name"), test.readBack);
      EXPECT_EQ(xml.Text("/job-ticket/recipient-name"), test.readBack);
      // In UTF-8 the byte 0x1B can only be ESC itself. In UTF-16 it may be half of another
      // character, so the raw search would prove nothing there.
      if (encoding == 1) {
        EXPECT_EQ(ticket.find('\x1b'), std::string::npos);
      }
    }
  }
}

// Both tickets are exported after copies is set to 9. The second still shows 1, the default in the
// model file, so asking for defaults ignores the current value without resetting it.
TEST_F(XmlTicketExportTest, TheDefaultsCanBeWrittenInsteadOfTheCurrentSettings) {
  ASSERT_TRUE(Services().GetIntegerFeature(SettingIdentifier(43)).SetValue(9));
  const ParsedTicket current(Export(218, 1, true));
  const ParsedTicket defaults(Export(218, 1, false));
  EXPECT_EQ(current.Text("/job-ticket/copies"), "9");
  EXPECT_EQ(defaults.Text("/job-ticket/copies"), "1");
  EXPECT_EQ(defaults.Text("/job-ticket/@settings"), "default");
}

TEST_F(XmlTicketExportTest, AnUnknownEncodingLeavesTheBufferAsItWasAndATicketIsAppended) {
  std::unique_ptr<AttributeTranslatorForXml> translator = Services().GetQpifTranslator(218);
  ByteBuffer buffer;
  buffer.appendAscii(std::string_view("HEAD"));
  // The refusal must come before the first byte is written, or "HEAD" would no longer stand alone.
  // The valid export afterwards adds its ticket behind those four bytes.
  for (int encoding : {0, 3, -1}) {
    EXPECT_FALSE(translator->ExportToBuffer(buffer, encoding, true)) << encoding;
    EXPECT_EQ(Bytes(buffer), "HEAD");
  }
  ASSERT_TRUE(translator->ExportToBuffer(buffer, 1, true));
  EXPECT_EQ(Bytes(buffer).rfind("HEAD<?xml ", 0), 0u);
}

TEST_F(XmlTicketExportTest, TheTranslatorWritesTheSettingsAsTheyAreWhenItExports) {
  // The translator is fetched before the settings change, and it is used for both exports. Each
  // ticket must show the state at its own export, not at the time of this call.
  std::unique_ptr<AttributeTranslatorForXml> translator = Services().GetQpifTranslator(218);
  ASSERT_TRUE(Services().GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5421)));
  ByteBuffer buffer;
  ASSERT_TRUE(translator->ExportToBuffer(buffer, 1, true));
  EXPECT_EQ(ParsedTicket(Bytes(buffer)).Text("/job-ticket/sides"), "two-sided-long-edge");
  ASSERT_TRUE(Services().GetOptionFeature(SettingIdentifier(46)).SetIsSpecified(false, false));
  // Exports append, so without this the buffer would hold two documents and would not parse as
  // one.
  buffer.clear();
  ASSERT_TRUE(translator->ExportToBuffer(buffer, 1, true));
  EXPECT_EQ(ParsedTicket(Bytes(buffer)).Count("/job-ticket/sides"), 0) << "an unspecified option is left out";
}

TEST(XmlTicketFeatureSetsTest, TheModelFileRefusesAWrongFeatureSet) {
  const std::string good(coldratest::TICKET_MODEL);
  // This must match the text of set 228 in TICKET_MODEL character for character, as ReplacedOnce
  // looks for it there. It is the second set, which is why messages speak of ticketFeatureSets[1].
  const std::string sets = R"({ "set": 228, "settings": [36, 78, 82, 83, [210, 175]] })";
  struct Case {
    std::string replacement;
    const char* expected;
  };
  // Positions in the messages count from 0: in the first case settings[2] is the path [210, 176],
  // whose collection exists but has no member 176. The repeated set uses 218 because the untouched
  // first set already has that number.
  const Case cases[] = {
      {R"({ "set": 228, "settings": [36, 78, [210, 176]] })",
       "dataModel.ticketFeatureSets[1].settings[2]: no feature of the file is at this path"},
      {R"({ "set": 228, "settings": [37] })", "dataModel.ticketFeatureSets[1].settings[0]: no feature"},
      {R"({ "set": 228, "settings": [[]] })", "settings[0]: a path needs at least one feature"},
      {R"({ "set": 218, "settings": [36] })", "dataModel.ticketFeatureSets[1].set: the feature set is given twice"},
      {R"({ "set": 228, "settings": [36, 78, 36] })", "settings[2]: the setting is given twice in this set"},
      {R"({ "set": 0, "settings": [] })", "set: a feature set number must be above 0"},
      {R"({ "set": 228, "setings": [36] })", "dataModel.ticketFeatureSets[1].setings: not a known member"},
      {R"({ "set": 228, "settings": 36 })", "settings: expected a list of settings"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.replacement);
    const std::string refusal = testsupport::RefusalOf(
        [&] { DataModelDefinition::LoadFromText(ReplacedOnce(good, sets, test.replacement), u"broken.qmodel.json"); });
    EXPECT_NE(refusal.find(test.expected), std::string::npos) << refusal;
  }
}

// Both managers are built from the same text, yet two calls on the first leave the second at 0, so
// the count belongs to a manager and is not shared between them.
TEST(SpecialPagesServicesTest, PrintInstructionAdjustmentsAreRecordedPerModel) {
  DataModelManager first(coldratest::TicketModel());
  DataModelManager second(coldratest::TicketModel());
  first.GetSpecialPagesServices().MakePrintInstructionAdjustments();
  first.GetSpecialPagesServices().MakePrintInstructionAdjustments();
  EXPECT_EQ(first.GetSpecialPagesServices().GetPrintInstructionAdjustmentCount(), 2u);
  EXPECT_EQ(second.GetSpecialPagesServices().GetPrintInstructionAdjustmentCount(), 0u);
}

}  // namespace
