// The generator object's dispatch table and record builders: which rule a
// family takes (and when the job-ticket question is asked), records from
// text in both code pages, the feature blocks and markers byte for byte,
// and the hex form of a text.
#include "complugins/renps/insertion/QPSInsertionCode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "complugins/insertion/QPdlInsertionData.h"
#include "outside/Brannel/CodePageConversion.h"
#include "tests/complugins/insertion/InsertionListDriver.h"
#include "tests/support/ScopedEnvironment.h"

namespace {

using Rule = QPSInsertionCode::GeneratorRule;

// The length comes from size() and not from a terminator, so a zero byte inside or at the end of a
// record would show up in the comparison.
std::string Bytes(const PdlInsertion& record) {
  return std::string(reinterpret_cast<const char*>(record.oPdl.getLpbyte()), record.oPdl.size());
}

// The job-ticket answer outranks the family: in the table a yes that was asked for gives Kwrt,
// even for the unknown family 9999. The family decides after a no. Family 11322 is the special
// one: without the job-ticket road the question is not put at all and the rule is Lowend, while
// 8434 without that road is still asked.
TEST(QPSInsertionCodeDispatch, EachFamilyTakesItsRule) {
  struct Case {
    // Within 8430 the product name splits the rule: M145 takes Fallback in either letter case,
    // M130 takes Lumbra.
    DWORD family;
    const char16_t* product;
    bool jobTicketRoad;
    bool qcpt;
    Rule rule;
    bool qcptAsked;
  } cases[] = {
      {8430, u"M130", true, true, Rule::Kwrt, true},
      {8430, u"M145", true, true, Rule::Kwrt, true},
      {8430, u"M145", true, false, Rule::Fallback, true},
      {8430, u"m145", true, false, Rule::Fallback, true},
      {8430, u"M130", true, false, Rule::Lumbra, true},
      {8431, u"M147", true, false, Rule::Morvane, true},
      {8432, u"M120", true, false, Rule::Serbix, true},
      {8433, u"M150", true, false, Rule::Tolvar, true},
      {8434, u"M160", true, false, Rule::Halvern, true},
      {11159, u"M161", true, false, Rule::Halvern, true},
      {11298, u"M162", true, false, Rule::Halvern, true},
      {11322, u"M170", true, false, Rule::Lowend, true},
      {11322, u"M170", true, true, Rule::Kwrt, true},
      {11322, u"M170", false, true, Rule::Lowend, false},
      {8434, u"M160", false, true, Rule::Kwrt, true},
      {5001, u"", true, false, Rule::None, true},
      {9999, u"M999", true, true, Rule::Kwrt, true},
  };
  for (const Case& c : cases) {
    // Reset for each row, because the callback only ever sets it; a value kept from the row before
    // would hide a question that was not asked.
    bool asked = false;
    const Rule rule = QPSInsertionCode::ChooseGeneratorRule(c.family, CQString(c.product), c.jobTicketRoad, [&] {
      asked = true;
      return c.qcpt;
    });
    EXPECT_EQ(rule, c.rule) << c.family << " " << CQString(c.product).ToUtf8() << " road " << c.jobTicketRoad;
    EXPECT_EQ(asked, c.qcptAsked) << c.family;
  }
}

TEST(QPSInsertionCodeRecords, RecordsAreBuiltFromTextInTheirCodePage) {
  // Code page 0 in the calls below means the ANSI page, which this variable pins to 1252, so the
  // expected bytes do not depend on the machine.
  testsupport::ScopedEnvironment ansi(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  PdlInsertion record;
  // 99 is a marker value: an empty text must return false before the record is touched.
  record.iFeatUniqueId = 99;
  EXPECT_FALSE(QPSInsertionCode::BuildPdlInsertion(record, 12, CQString(), 16, 3, 0));
  EXPECT_EQ(record.iFeatUniqueId, 99) << "an empty text leaves the record";

  // A record may come in with traces of an earlier emission. Building it must set both fields back
  // to 0, or the list would take the new text for one already written.
  record.fEmitted = 1;
  record.dwLastPage = 7;
  ASSERT_TRUE(QPSInsertionCode::BuildPdlInsertion(record, 12, CQString(u"x"), 16, 7, 0));
  EXPECT_EQ(Bytes(record), "x");
  EXPECT_EQ(record.iFeatUniqueId, 12);
  EXPECT_EQ(record.dwInsertionPoint, 16u);
  EXPECT_EQ(record.eMode, 7u);
  EXPECT_EQ(record.fEmitted, 0);
  EXPECT_EQ(record.dwLastPage, 0u);

  // In 1252 the first character is E9 and the euro sign 80; the third has no place in that page
  // and becomes a question mark, so three characters give three bytes.
  ASSERT_TRUE(QPSInsertionCode::BuildPdlInsertion(record, 0, CQString(u"\u00e9\u20ac\u017c"), 1, 3, 0));
  EXPECT_EQ(Bytes(record), "\xe9\x80?");
  // The same three characters in UTF-8 take 2, 3 and 2 bytes, and nothing is replaced.
  ASSERT_TRUE(QPSInsertionCode::BuildPdlInsertion(record, 0, CQString(u"\u00e9\u20ac\u017c"), 1, 3, 65001));
  EXPECT_EQ(Bytes(record), "\xc3\xa9\xe2\x82\xac\xc5\xbc");
}

TEST(QPSInsertionCodeRecords, FeatureBlocksAndMarkersByteForByte) {
  EXPECT_EQ(QPSInsertionCode::FormatFeatureBlock(CQString(u"Duplex"), CQString(u"DuplexTumble"),
                                                 CQString(u"<</Duplex true>> setpagedevice"))
                .ToUtf8(),
            "\nfeaturebegin{\n%%BeginFeature: *Duplex DuplexTumble\n\t<</Duplex true>> setpagedevice\n"
            "%%EndFeature\n}featurecleanup\n");
  // The non-PPD form writes the option twice: once in the comment and once as an operand in front
  // of the code, so the code here finds 3 on the stack. The PPD form writes it in the comment
  // only.
  EXPECT_EQ(QPSInsertionCode::FormatNonPpdFeatureBlock(CQString(u"NumCopies"), CQString(u"3"),
                                                       CQString(u"{/NumCopies exch def}"))
                .ToUtf8(),
            "\nfeaturebegin{\n%%BeginNonPPDFeature: *NumCopies 3\n3 {/NumCopies exch def}\n"
            "%%EndNonPPDFeature\n}featurecleanup\n");
  // A keyword or option from outside cannot end the comment line.
  EXPECT_EQ(QPSInsertionCode::FormatFeatureBlock(CQString(u"Bin"), CQString(u"Top\r\n(INJECTED) print"),
                                                 CQString(u"code"))
                .ToUtf8(),
            "\nfeaturebegin{\n%%BeginFeature: *Bin Top(INJECTED) print\n\tcode\n%%EndFeature\n}featurecleanup\n");

  QPdlInsertionData list;
  list.StartUpdate();
  // The flag chooses the language of the markers. With true both are PJL comments at the start of
  // the stream. With false the begin marker is two records there, the switch to PostScript and the
  // %!PS head, and the end marker is a DSC comment at a different point.
  QPSInsertionCode::GenerateJobBeginMarker(list, true);
  QPSInsertionCode::GenerateJobEndMarker(list, true);
  QPSInsertionCode::GenerateJobBeginMarker(list, false);
  QPSInsertionCode::GenerateJobEndMarker(list, false);
  list.UpdateDone();
  // Records at one point come out in the order in which they were added, so the PJL end marker
  // stands before the language switch of the later call.
  EXPECT_EQ(insertiontest::Drain(list, QPSInsertionCode::PSINJECT_BEGINSTREAM, 1),
            (std::vector<std::string>{"@PJL COMMENT QLVbegin\n", "@PJL COMMENT QLVend\n",
                                      "@PJL ENTER LANGUAGE = POSTSCRIPT\n", "%!PS\n%%QLVbegin\n"}));
  EXPECT_EQ(insertiontest::Drain(list, QPSInsertionCode::PSINJECT_PSADOBE, 1),
            (std::vector<std::string>{"%%QLVend\n"}));
}

// The digits are those of the converted ANSI bytes, not of the UTF-16 units: the euro sign gives
// 80 and not 20ac.
TEST(QPSInsertionCodeRecords, HexGivesTwoDigitsPerCharacter) {
  testsupport::ScopedEnvironment ansi(brannel::ANSI_CODE_PAGE_VARIABLE, "1252");
  EXPECT_EQ(QPSInsertionCode::ConvertToHexString(CQString(u"abc")).ToUtf8(), "616263");
  EXPECT_EQ(QPSInsertionCode::ConvertToHexString(CQString(u"\u00e9")).ToUtf8(), "e9");
  EXPECT_EQ(QPSInsertionCode::ConvertToHexString(CQString(u"\u20ac")).ToUtf8(), "80");
  // A character that 1252 cannot hold is replaced by a question mark before the digits are made,
  // hence 3f.
  EXPECT_EQ(QPSInsertionCode::ConvertToHexString(CQString(u"\u0100")).ToUtf8(), "3f");
  // The surrogate pair counts as one character and gives a single 3f between 61 and 62.
  EXPECT_EQ(QPSInsertionCode::ConvertToHexString(CQString(u"a\U0001F600b")).ToUtf8(), "613f62");
  EXPECT_TRUE(QPSInsertionCode::ConvertToHexString(CQString()).IsEmpty());
}

}  // namespace
