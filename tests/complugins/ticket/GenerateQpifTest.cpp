// The ticket builder's frame on a whole job: its gates and what ran before
// each, a wrapper without its workflow library object, the choice between
// the DSC and the XML form, the feature set and encoding of the XML ticket,
// the media-type patch of two products, the services' reinitialisation and
// the LAN fax object, and a model without a translator; then the test
// stand-in.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "complugins/devmode/QDevmode.h"
#include "complugins/job/RenBase.h"
#include "complugins/pdev/QOemPdev.h"
#include "complugins/ticket/QpifXmlExport.h"
#include "outside/Brannel/CodePageConversion.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "platform/TextConversion.h"
#include "tests/complugins/ticket/TicketBuilderJob.h"
#include "tests/support/ReportRecorder.h"

namespace {

using tickettest::BuilderInputs;
using tickettest::TicketBuilderJob;

constexpr DWORD COUNTER_TICKET_BEGUN = 62;
constexpr DWORD COUNTER_SETTINGS_DONE = 63;
// One ticket moves a counter by 1000, not by 1, so the expected counts are 0 or 1000.
constexpr ULONGLONG ONE_TICKET = 1000;
constexpr int FEAT_JOB_TYPE = 36;
constexpr int FEAT_COLOR_EFFECT = 115;
constexpr int VAL_EFFECT_MONOCHROME = 5971;
constexpr int FEAT_OUTPUT_FORMAT = 236;
constexpr int VAL_FORMAT_POSTSCRIPT = 8630;
constexpr int JOB_PRINT = 7890;
constexpr int JOB_FAX = 7894;
constexpr int JOB_SAMPLE = 7899;

const std::string UTF16_BOM("\xFF\xFE", 2);

// The ticket's text as UTF-8 (an encoding-2 ticket read less its mark).
std::string TicketText(const std::string& bytes) {
  // The mark at the start decides how the bytes are read; a ticket without it is taken as UTF-8
  // already.
  if (bytes.rfind(UTF16_BOM, 0) != 0) return bytes;
  std::u16string wide;
  // Two bytes make one unit, low byte first: 3C 00 gives U+003C, the "<". The casts to unsigned
  // char keep a byte such as FF from being sign-extended into the high half, and the bound on i +
  // 1 leaves out an odd last byte.
  for (size_t i = UTF16_BOM.size(); i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  return platform::Utf16ToUtf8(wide);
}

// Text in the ticket's encoding.
std::string Encoded(std::string_view text, int encoding) {
  // No byte order mark is added, so the result can be searched for anywhere in a ticket; a check
  // of the ticket's start has to put UTF16_BOM in front itself.
  if (encoding != QPIF_ENCODING_UTF16LE) return std::string(text);
  return brannel::Utf16LeBytes(platform::Utf8ToUtf16(text));
}

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  // The search continues behind each match, so matches do not overlap. The part must not be empty,
  // since an empty one would be found at the same place without end.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// Used as a trace of the colour-mode step: the effect reads as monochrome once that step has
// worked on the job's model.
bool ColourResolved(TicketBuilderJob& job) {
  return tickettest::Value(job.Model(), SettingIdentifier(FEAT_COLOR_EFFECT)) == VAL_EFFECT_MONOCHROME;
}

// Used as a trace of the field groups: the output format is specified only after they have run.
bool FieldGroupsRan(TicketBuilderJob& job) {
  return tickettest::Specified(job.Model(), SettingIdentifier(FEAT_OUTPUT_FORMAT));
}

TEST(TicketBuilderFrame, EachGateStopsTheBuildAfterWhatComesBeforeIt) {
  enum class Gate { NoRenderingModel, ModelWithoutSettings, TicketNotAllowed };
  struct Row {
    const char* name;
    Gate gate;
    size_t reports;
    ULONGLONG counted;    // counter 62: a ticket begun
    bool fColourResolved;
  };
  // The rows give the order of the frame. Gate A comes before counter 62 and is the only one that
  // reports; gates B and C come after the counter; and at gate C the colour effect is already
  // resolved.
  const Row rows[] = {
      {"gate A: the validation left no rendering data model", Gate::NoRenderingModel, 1, 0, false},
      {"gate B: the wrapper gives no feature services", Gate::ModelWithoutSettings, 0, ONE_TICKET, false},
      {"gate C: devmode boolean 286 false", Gate::TicketNotAllowed, 0, ONE_TICKET, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TicketBuilderJob job;
    BuilderInputs inputs;
    // Each gate is closed by itself, with the rest of the job left as in a complete build.
    if (row.gate == Gate::NoRenderingModel) job.UseNoWrapper();
    if (row.gate == Gate::ModelWithoutSettings) job.UseWrapperWithoutModel();
    inputs.fTicketAllowed = row.gate != Gate::TicketNotAllowed;

    EXPECT_FALSE(job.Build(inputs));

    EXPECT_TRUE(job.Ticket().isEmpty());
    EXPECT_EQ(job.BuilderReports(), row.reports);
    EXPECT_EQ(job.CountedInBuild(COUNTER_TICKET_BEGUN), row.counted);
    // Counter 63 stays at zero behind every gate, so the difference between 62 and 63 shows a
    // ticket that was begun but not finished.
    EXPECT_EQ(job.CountedInBuild(COUNTER_SETTINGS_DONE), 0u);
    EXPECT_EQ(ColourResolved(job), row.fColourResolved) << "the colour-mode step runs before gates B and C";
    EXPECT_FALSE(FieldGroupsRan(job));
    EXPECT_FALSE(job.ServicesReinitialised());
  }
}

// The accounting type is asked of the wrapper's workflow library object;
// a wrapper that holds none throws, and the exception leaves the builder
// before any field group ran.
TEST(TicketBuilderFrame, AWrapperWithoutAWorkflowObjectThrowsOutOfTheBuilder) {
  TicketBuilderJob job;
  job.UseWrapperWithoutWorkflow();
  // The exception has to reach the caller. The checks below then show the state it leaves: the
  // colour effect resolved in the model, but no field group run, no ticket and no services
  // renewed.
  EXPECT_THROW(job.Build(), ExceptionWorkflowObjectNotInitialized);
  EXPECT_TRUE(job.Ticket().isEmpty());
  EXPECT_TRUE(ColourResolved(job));
  EXPECT_FALSE(FieldGroupsRan(job));
  EXPECT_EQ(job.CountedInBuild(COUNTER_SETTINGS_DONE), 0u);
  EXPECT_FALSE(job.ServicesReinitialised());
}

TEST(TicketBuilderFrame, AJobThatMayCarryATicketRunsEveryPhase) {
  TicketBuilderJob job;
  // Fatal, because the checks below read what a complete build leaves behind.
  ASSERT_TRUE(job.Build());
  EXPECT_EQ(job.BuilderReports(), 0u);
  EXPECT_EQ(job.CountedInBuild(COUNTER_TICKET_BEGUN), ONE_TICKET);
  EXPECT_EQ(job.CountedInBuild(COUNTER_SETTINGS_DONE), ONE_TICKET);
  EXPECT_TRUE(ColourResolved(job));
  EXPECT_EQ(tickettest::Value(job.Model(), SettingIdentifier(FEAT_OUTPUT_FORMAT)), VAL_FORMAT_POSTSCRIPT);
  EXPECT_TRUE(job.ServicesReinitialised());
  // Decoded first, so the check holds for either encoding.
  const std::string text = TicketText(job.TicketBytes());
  EXPECT_NE(text.find("<job-ticket"), std::string::npos) << text;
}

TEST(TicketBuilderFrame, TheDeviceChoosesTheFormAndTheJobTypeTheFeatureSet) {
  enum class Form { Dsc, Xml218, Xml228, None };
  constexpr LONG NO_FORM = 0;
  struct Row {
    const char* name;
    LONG deviceForm;  // installed option 546; NO_FORM: not stored
    int jobType;
    bool fTicketSets;  // the model gives translators
    Form expected;
  };
  // The device's form is looked at first: 8701 gives the DSC ticket whatever the job type, and
  // without needing a translator. Any other value, or none, leads to XML, where only the fax job
  // type picks set 228 and a missing translator ends in a report.
  const Row rows[] = {
      {"546 at 8701: the DSC ticket", 8701, JOB_PRINT, true, Form::Dsc},
      {"546 at 8701 for a fax job: the DSC ticket", 8701, JOB_FAX, true, Form::Dsc},
      {"546 at 8701 asks no translator of a model without one", 8701, JOB_PRINT, false, Form::Dsc},
      {"546 at another value: the XML ticket", 8700, JOB_PRINT, true, Form::Xml218},
      {"no 546: a print job exports set 218", NO_FORM, JOB_PRINT, true, Form::Xml218},
      {"no 546: another job type exports set 218", NO_FORM, JOB_SAMPLE, true, Form::Xml218},
      {"no 546: a fax job exports set 228", NO_FORM, JOB_FAX, true, Form::Xml228},
      {"no translator for a print job: reported, no ticket", NO_FORM, JOB_PRINT, false, Form::None},
      {"no translator for a fax job: reported, no ticket", NO_FORM, JOB_FAX, false, Form::None},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TicketBuilderJob job(row.fTicketSets);
    // Option 546 is stored only when the row gives a value, so the NO_FORM rows test a missing
    // option and not one stored as 0.
    if (row.deviceForm != NO_FORM) job.SetDeviceTicketForm(row.deviceForm);
    tickettest::Set(job.Model(), SettingIdentifier(FEAT_JOB_TYPE), row.jobType);
    // An encoding-1 ticket, to read as it stands.
    BuilderInputs inputs;
    inputs.product.ticketLevel = "0.9";

    const bool fBuilt = job.Build(inputs);

    const std::string ticket = job.TicketBytes();
    EXPECT_EQ(fBuilt, row.expected != Form::None);
    EXPECT_EQ(job.BuilderReports(), row.expected == Form::None ? 1u : 0u);
    // Counter 63 moves before the form is chosen, so it reads 1000 even in the rows that end
    // without a ticket.
    EXPECT_EQ(job.CountedInBuild(COUNTER_SETTINGS_DONE), ONE_TICKET) << "the settings are complete in every case";
    // The services are renewed only after an XML export.
    EXPECT_EQ(job.ServicesReinitialised(), row.expected == Form::Xml218 || row.expected == Form::Xml228);
    switch (row.expected) {
      case Form::Dsc:
        // rfind with position 0 can match only at the very start, so this asks whether the ticket
        // begins with the text.
        EXPECT_EQ(ticket.rfind("%QLVbegin", 0), 0u) << ticket;
        EXPECT_TRUE(ticket.ends_with("%QLVend\n")) << ticket;
        EXPECT_EQ(ticket.find("job-ticket"), std::string::npos) << ticket;
        break;
      case Form::Xml218:
      case Form::Xml228: {
        EXPECT_EQ(ticket.rfind("<?xml", 0), 0u) << ticket;
        // The set number is written into the ticket as an attribute, which is how the two XML
        // forms are told apart.
        const char* set = row.expected == Form::Xml218 ? "feature-set=\"218\"" : "feature-set=\"228\"";
        EXPECT_NE(ticket.find(set), std::string::npos) << ticket;
        EXPECT_EQ(ticket.find("%QLV"), std::string::npos) << ticket;
        break;
      }
      case Form::None:
        EXPECT_TRUE(ticket.empty()) << ticket;
        break;
    }
  }
}

TEST(TicketBuilderFrame, ThePdlAndTheProductsTicketLevelChooseTheEncoding) {
  struct Row {
    const char* name;
    ULONGLONG pdlType;
    const char* ticketLevel;  // "QCPT_SUPPORT"; empty: none
    int expected;
  };
  // 0x80000 decides first and gives encoding 2; then 0x400 gives encoding 1; the level counts only
  // when neither is set. So 0x80000 | 0x400 gives encoding 2, while 0x200 takes 1 at level 0.9 or
  // without a level, and 2 from level 1.0.
  const Row rows[] = {
      {"PostScript, level 0.9", 0x200, "0.9", QPIF_ENCODING_UTF8},
      {"PostScript, level 1.0", 0x200, "1.0", QPIF_ENCODING_UTF16LE},
      {"PostScript, level 2.5", 0x200, "2.5", QPIF_ENCODING_UTF16LE},
      {"PostScript, no level", 0x200, "", QPIF_ENCODING_UTF8},
      {"0x400, level 0.9", 0x400, "0.9", QPIF_ENCODING_UTF8},
      {"0x400 takes encoding 1 even at level 1.0", 0x400, "1.0", QPIF_ENCODING_UTF8},
      {"0x80000 takes encoding 2 at level 0.9", 0x80000, "0.9", QPIF_ENCODING_UTF16LE},
      {"0x80000 takes encoding 2 without a level", 0x80000, "", QPIF_ENCODING_UTF16LE},
      {"0x80000 over 0x400", 0x80000 | 0x400, "1.0", QPIF_ENCODING_UTF16LE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TicketBuilderJob job;
    BuilderInputs inputs;
    inputs.pdlType = row.pdlType;
    inputs.product.ticketLevel = row.ticketLevel;
    ASSERT_TRUE(job.Build(inputs));
    const std::string ticket = job.TicketBytes();
    if (row.expected == QPIF_ENCODING_UTF16LE) {
      // The mark must come first and the XML declaration straight after it, itself in two-byte
      // units.
      EXPECT_EQ(ticket.rfind(UTF16_BOM + Encoded("<?xml", QPIF_ENCODING_UTF16LE), 0), 0u);
    } else {
      EXPECT_EQ(ticket.rfind("<?xml", 0), 0u);
    }
    // The encoding must not change the content: a print job keeps set 218 in every row.
    EXPECT_NE(TicketText(ticket).find("feature-set=\"218\""), std::string::npos);
  }
}

TEST(TicketBuilderFrame, M123AndM128ReadTheMediaTypeAsANameInEitherEncoding) {
  constexpr int FEAT_MEDIA_COL = 210;
  constexpr int FEAT_MEDIA_TYPE = 175;
  constexpr int FEAT_FIRST_MEDIA = 197;
  constexpr int FEAT_SECOND_MEDIA = 198;
  constexpr int VAL_PLAIN = 6800;
  const std::string keyword = "media-type syntax=\"keyword\"";
  const std::string name = "media-type syntax=\"name\"";
  struct Row {
    const char* product;
    bool fPatched;
  };
  // The last two products show that the attribute is otherwise left as the model writes it.
  const Row rows[] = {{"M123", true}, {"M128", true}, {"M130", false}, {"M140", false}};
  for (const Row& row : rows) {
    for (const char* level : {"0.9", "1.0"}) {
      SCOPED_TRACE(std::string(row.product) + " at level " + level);
      TicketBuilderJob job;
      // Three media types in the ticket: the job's own, the first and the
      // second media's.
      tickettest::Set(job.Model(), SettingIdentifier(FEAT_MEDIA_COL, FEAT_MEDIA_TYPE), VAL_PLAIN);
      tickettest::Set(job.Model(), SettingIdentifier(FEAT_FIRST_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_TYPE), VAL_PLAIN);
      tickettest::Set(job.Model(), SettingIdentifier(FEAT_SECOND_MEDIA, FEAT_MEDIA_COL, FEAT_MEDIA_TYPE), VAL_PLAIN);
      BuilderInputs inputs;
      inputs.product.code = row.product;
      inputs.product.ticketLevel = level;
      ASSERT_TRUE(job.Build(inputs));

      // What the model exports for the job's settings now, and the ticket.
      const int encoding = std::string_view(level) == "1.0" ? QPIF_ENCODING_UTF16LE : QPIF_ENCODING_UTF8;
      ByteBuffer exported;
      // Exported after the build, so that it includes the settings the build itself made. The
      // comparison relies on the model still holding them.
      ASSERT_TRUE(ExportXmlTicket(job.ModelManager(), QPIF_FEATURE_SET_PRINT, encoding, exported));
      std::string expected(exported.bytes().begin(), exported.bytes().end());
      // Makes sure there is something to patch; without three matches the comparison below could
      // pass with no replacement tested.
      ASSERT_EQ(Occurrences(expected, Encoded(keyword, encoding)), 3u);
      if (row.fPatched) {
        const std::string found = Encoded(keyword, encoding);
        const std::string written = Encoded(name, encoding);
        // The replacement is done on the encoded bytes, and the search goes on behind the text
        // just written. "name" is three characters shorter than "keyword", so three places shorten
        // the ticket by 9 bytes in encoding 1 and by 18 in encoding 2.
        for (size_t at = expected.find(found); at != std::string::npos; at = expected.find(found, at + written.size()))
          expected.replace(at, found.size(), written);
      }
      EXPECT_EQ(job.TicketBytes(), expected) << "patched only for M123 and M128, else byte for byte as exported";
      EXPECT_EQ(Occurrences(TicketText(job.TicketBytes()), name), row.fPatched ? 3u : 0u);
    }
  }
}

TEST(TicketBuilderFrame, ServicesAreRenewedWhenGivenAndALanFaxObjectMayBeMissing) {
  struct Row {
    const char* name;
    bool fWithServices;
    bool fWithLanFax;
    int jobType;
  };
  // Services and the LAN fax object are taken away separately and together. Neither is needed for
  // a ticket, not even on a fax job.
  const Row rows[] = {
      {"services and a LAN fax object, print job", true, true, JOB_PRINT},
      {"no services", false, true, JOB_PRINT},
      {"a LAN fax object on a fax job", true, true, JOB_FAX},
      {"no LAN fax object on a fax job", true, false, JOB_FAX},
      {"neither, fax job", false, false, JOB_FAX},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TicketBuilderJob job;
    tickettest::Set(job.Model(), SettingIdentifier(FEAT_JOB_TYPE), row.jobType);
    BuilderInputs inputs;
    inputs.fWithServices = row.fWithServices;
    inputs.fWithLanFax = row.fWithLanFax;
    ASSERT_TRUE(job.Build(inputs));
    // A missing object is accepted silently, without a report.
    EXPECT_EQ(job.BuilderReports(), 0u);
    const char* set = row.jobType == JOB_FAX ? "feature-set=\"228\"" : "feature-set=\"218\"";
    EXPECT_NE(TicketText(job.TicketBytes()).find(set), std::string::npos);
    // Renewal depends on the services alone; the job type and the LAN fax object make no
    // difference.
    EXPECT_EQ(job.ServicesReinitialised(), row.fWithServices);
  }
}

// A concrete RenBase whose two overrides do nothing, so GenerateQpif can be called directly,
// without the job that the tests above set up.
class StandInRenBase final : public RenBase {
 public:
  HRESULT ProcessVerticalFeaturesRequiringJobRedirection(PDEVOBJ, QOemPdev*, const CQString&) override { return S_OK; }
  void InitializeDataSourceProvider() override {}
};

TEST(GenerateQpif, WithoutARenderingModelReportsAndWritesNoTicket) {
  testsupport::ReportRecorder reports;
  StandInRenBase base;
  QOemPdev pdev;
  QDevmode devmode;
  ByteBuffer ticket;
  // The null arguments leave no rendering model, as at gate A above, here without a wrapper or a
  // job around the call.
  EXPECT_FALSE(base.GenerateQpif(nullptr, nullptr, &pdev, devmode, ticket, 0x200, 0x800, nullptr, nullptr, nullptr));
  EXPECT_TRUE(ticket.isEmpty());
  EXPECT_EQ(reports.AssertionsFrom("RenBase::GenerateQpif").size(), 1u);
}

TEST(GenerateQpif, TheTestStandInIsAnsweredInPlaceOfABuiltTicket) {
  StandInRenBase base;
  QOemPdev pdev;
  QDevmode devmode;
  ByteBuffer ticket;
  // The preset text is set through the class and not through the object, so it outlasts this
  // test's RenBase.
  RenBase::SetJobTicketStandIn(std::string("%%Marker\n"));
  // The arguments are those that fail in the test before, so success can come only from the preset
  // text. This is not a fatal check, so the reset on the next line also runs after a failure.
  EXPECT_TRUE(base.GenerateQpif(nullptr, nullptr, &pdev, devmode, ticket, 0x200, 0x800, nullptr, nullptr, nullptr));
  // Must be cleared, or later GenerateQpif calls in the same process would be answered with the
  // marker in place of a built ticket.
  RenBase::SetJobTicketStandIn(std::nullopt);
  EXPECT_EQ(std::string(ticket.bytes().begin(), ticket.bytes().end()), "%%Marker\n");
}

}  // namespace
