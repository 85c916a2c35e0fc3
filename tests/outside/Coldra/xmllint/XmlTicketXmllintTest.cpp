// The XML job ticket as an outside reader sees it: xmllint validates it
// against JobTicket.xsd in both encodings and both feature sets, with names
// that hold markup, line breaks, ESC, a lone surrogate and Japanese text,
// and reads each name back less the characters XML does not allow.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "outside/Brannel/ByteTextReplacement.h"
#include "outside/Coldra/AttributeTranslatorForXml.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "tests/outside/Coldra/TicketTestModel.h"
#include "tests/support/OutsideTools.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

struct Name {
  int feature;
  const char* element;
  std::u16string text;
  std::string readBack;  // UTF-8
};

std::string Bytes(const ByteBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.bytes().data()), buffer.size());
}

std::string XpathString(const std::string& file, const std::string& xpath) {
  const testsupport::ToolRun run = testsupport::RunTool("xmllint", {"--xpath", "string(" + xpath + ")", file});
  EXPECT_TRUE(run.Succeeded()) << run.Transcript();
  std::string text = run.output;
  if (!text.empty() && text.back() == '\n') text.pop_back();  // xmllint ends its answer with a line
  return text;
}

TEST(XmlTicketXmllintTest, TicketsValidateAndGiveTheirNamesBack) {
  const Name names[] = {
      {78, "job-name", u"\"Budget\" <2027> & 'plans'\r\nsecond line", "\"Budget\" <2027> & 'plans'\r\nsecond line"},
      {82, "sender-name", std::u16string(u"Ann\x1b%-12345X ") + char16_t(0xDC00) + u"Lee", "Ann%-12345X Lee"},
      {83, "recipient-name", u"\u5c71\u7530 \u592a\u90ce\n\u7dcf\u52d9\u90e8", "\u5c71\u7530 \u592a\u90ce\n\u7dcf\u52d9\u90e8"},
  };
  testsupport::TempMachineDirectory folder;
  for (int set : {FEATURES_PARTICIPATING_IN_PRINT_TICKET, FEATURES_PARTICIPATING_IN_FAX_TICKET}) {
    for (int encoding : {1, 2}) {
      SCOPED_TRACE("set " + std::to_string(set) + ", encoding " + std::to_string(encoding));
      DataModelManager model(coldratest::TicketModel());
      DataModelFeatureServices& services = model.GetFeatureServices();
      for (const Name& name : names)
        ASSERT_TRUE(services.GetStringFeature(SettingIdentifier(name.feature)).SetValue(CQString(name.text)));
      ASSERT_TRUE(services.GetOptionFeature(SettingIdentifier(210, 175)).SetValue(ValueId(10901)));
      ByteBuffer ticket;
      ASSERT_TRUE(services.GetQpifTranslator(set)->ExportToBuffer(ticket, encoding, true));
      const std::string file = "ticket-" + std::to_string(set) + "-" + std::to_string(encoding) + ".xml";
      folder.WriteFile(file, Bytes(ticket));
      const std::string path = folder.Path(file).string();

      const testsupport::ToolRun valid = testsupport::RunTool("xmllint", {"--noout", "--schema", JOB_TICKET_SCHEMA, path});
      EXPECT_TRUE(valid.Succeeded()) << valid.Transcript();
      for (const Name& name : names)
        EXPECT_EQ(XpathString(path, std::string("/job-ticket/") + name.element), name.readBack) << name.element;
      EXPECT_EQ(XpathString(path, "/job-ticket/media-col/media-type/@syntax"), "keyword");
    }
  }
}

TEST(XmlTicketXmllintTest, TheMediaTypePatchFindsItsTextInBothEncodings) {
  // Some devices read the media type only as a name; the ticket's builder
  // rewrites every media-type syntax="keyword" to syntax="name" in the
  // ticket's own bytes. The export must write that text whole, in either
  // encoding, and the rewritten ticket must stay valid.
  testsupport::TempMachineDirectory folder;
  for (int encoding : {1, 2}) {
    SCOPED_TRACE(encoding);
    DataModelManager model(coldratest::TicketModel());
    ByteBuffer ticket;
    ASSERT_TRUE(model.GetFeatureServices().GetQpifTranslator(218)->ExportToBuffer(ticket, encoding, true));
    ByteBuffer patched;
    EXPECT_EQ(QelvoUtilities::ReplaceAllOccurrencesOfAnsiStringAndAppendToByteBuffer(
                  ticket, "media-type syntax=\"keyword\"", "media-type syntax=\"name\"", patched,
                  encoding == 1 ? QelvoUtilities::TextUnitWidth::Byte : QelvoUtilities::TextUnitWidth::Utf16),
              1u);
    folder.WriteFile("patched.xml", Bytes(patched));
    const std::string path = folder.Path("patched.xml").string();
    const testsupport::ToolRun valid = testsupport::RunTool("xmllint", {"--noout", "--schema", JOB_TICKET_SCHEMA, path});
    EXPECT_TRUE(valid.Succeeded()) << valid.Transcript();
    EXPECT_EQ(XpathString(path, "/job-ticket/media-col/media-type/@syntax"), "name");
    EXPECT_EQ(XpathString(path, "/job-ticket/media-col/media-type"), "ticket-plain");
  }
}

TEST(XmlTicketXmllintTest, TheSchemaRefusesWhatTheTicketMustNotHold) {
  // The schema is a real check, not a pass for anything: each of these
  // edits of a valid ticket is refused.
  DataModelManager model(coldratest::TicketModel());
  ByteBuffer ticket;
  ASSERT_TRUE(model.GetFeatureServices().GetQpifTranslator(218)->ExportToBuffer(ticket, 1, true));
  const std::string good = Bytes(ticket);
  struct Edit {
    const char* from;
    const char* to;
  };
  const Edit edits[] = {
      {"syntax=\"keyword\"", "syntax=\"word\""},
      {"feature=\"43\">1<", "feature=\"43\">one<"},
      {"feature=\"247\">true<", "feature=\"247\">yes<"},
      {" feature-set=\"218\"", ""},
      {"version=\"1.0\"", "version=\"2.0\""},
      {"units=\"dpi\"", "units=\"lpi\""},
  };
  testsupport::TempMachineDirectory folder;
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.from);
    std::string bad = good;
    const std::size_t at = bad.find(edit.from);
    ASSERT_NE(at, std::string::npos) << good;
    bad.replace(at, std::string(edit.from).size(), edit.to);
    folder.WriteFile("bad.xml", bad);
    const testsupport::ToolRun run =
        testsupport::RunTool("xmllint", {"--noout", "--schema", JOB_TICKET_SCHEMA, folder.Path("bad.xml").string()});
    EXPECT_TRUE(run.problem.empty()) << run.problem;
    EXPECT_NE(run.exitCode, 0) << bad;
  }
}

}  // namespace
