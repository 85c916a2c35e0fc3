// Copies and collation by family, ticket level, separator sheets, job type,
// booklet and the devmode; the driver-collated booklet; the resolution; the
// one-copy sample job sent as a normal job; and the groups in their order.
#include <gtest/gtest.h>

#include <string>

#include "tests/complugins/ticket/OutputFieldsJob.h"

namespace {

using namespace tickettest;
using namespace qpifoutput;

// A row holding this value skips the Set call, so the feature keeps the state the model gave it.
constexpr int NONE = 5001;
const SettingIdentifier JOB_TYPE(36);
const SettingIdentifier COPIES(43);
const SettingIdentifier COLLATION(45);

// Starts from 0, a count no row expects, so a read that delivers nothing fails the comparison
// instead of passing by chance.
int Copies(const FeatureServices& services) {
  int copies = 0;
  services.GetIntegerFeature(COPIES).GetValue(copies);
  return copies;
}

void SpecifySeparatorSheets(FeatureServices& services) { Set(services, SettingIdentifier(739, 740), 9667); }

struct CopiesRow {
  const char* name;
  ProductFacts product;
  int jobType;
  int copiesSource;     // 44 (NONE: unspecified)
  int collationSource;  // 415
  // Always written before the run. Where the phase should change it, it starts at the other value:
  // the first row starts at 5411 and must end at 5410. Where it should stay, the devmode asks for
  // the opposite, as in the row with the job's own collation.
  int collation;        // 45 at the start
  bool fBooklet;
  bool fSeparatorSheets;
  ULONGLONG pdl;
  LONG deviceCollation;  // option 267 (0: absent)
  SHORT dmCopies;
  SHORT dmCollate;
  // A 1 beside a larger dmCopies means the devmode count did not reach the job or was reduced: the
  // fax row asks for 5 and still reads 1.
  int expectedCopies;
  int expectedCollation;
};

const ProductFacts PLAIN{};
// Same family as the next constant and a different level, so a pair of rows using the two shows
// the effect of the level alone.
const ProductFacts TICKET_8433{.family = 8433, .ticketLevel = "1.0"};
const ProductFacts OLD_8433{.family = 8433, .ticketLevel = "0.9"};
const ProductFacts DRIVER_COLLATES{.fDriverCollation = true};

// The driver-collated booklet row is the base for the rows whose names begin with dots, and each
// of those changes one input. The base turns 4 copies into 1. Device option 8313, PDL_PDF or job
// type 7901 each bring back 4, while device option 8312 still gives 1. Collation ends at 5410 in
// all of them. When adding a row, keep to one changed input so that a failure points at its cause.
const CopiesRow COPIES_ROWS[] = {
    {"copies and collation from the devmode", PLAIN, 7890, NONE, NONE, 5411, false, false, PDL_POSTSCRIPT, 0, 3,
     DMCOLLATE_TRUE, 3, 5410},
    {"devmode asks uncollated", PLAIN, 7890, 5400, 8090, 5410, false, false, PDL_POSTSCRIPT, 0, 2, DMCOLLATE_FALSE, 2,
     5411},
    {"copies and collation of the job's own", PLAIN, 7890, 5401, 8091, 5411, false, false, PDL_POSTSCRIPT, 0, 4,
     DMCOLLATE_TRUE, 1, 5411},
    {"fax keeps its copies", PLAIN, 7894, NONE, NONE, 5411, false, false, PDL_POSTSCRIPT, 0, 5, DMCOLLATE_TRUE, 1,
     5410},
    {"separator sheets on a ticket device: uncollated", TICKET_8433, 7890, NONE, NONE, 5410, false, true,
     PDL_POSTSCRIPT, 0, 3, DMCOLLATE_TRUE, 1, 5411},
    {"separator sheets below the ticket level", OLD_8433, 7890, NONE, NONE, 5410, false, true, PDL_POSTSCRIPT, 0, 3,
     DMCOLLATE_FALSE, 3, 5411},
    {"sample on a ticket device turns uncollated into collated", TICKET_8433, 7899, NONE, NONE, 5411, false, true,
     PDL_POSTSCRIPT, 0, 2, DMCOLLATE_FALSE, 1, 5410},
    {"sample on a ticket device keeps collated", TICKET_8433, 7899, NONE, 8091, 5410, false, false, PDL_POSTSCRIPT, 0,
     2, DMCOLLATE_FALSE, 2, 5410},
    {"sample elsewhere is collated", PLAIN, 7899, NONE, NONE, 5411, false, false, PDL_POSTSCRIPT, 0, 2,
     DMCOLLATE_FALSE, 2, 5410},
    {"booklet is collated", PLAIN, 7890, NONE, NONE, 5411, true, false, PDL_POSTSCRIPT, 0, 2, DMCOLLATE_FALSE, 2,
     5410},
    {"booklet the driver collates goes as one copy", DRIVER_COLLATES, 7890, NONE, NONE, 5411, true, false,
     PDL_POSTSCRIPT, 0, 4, DMCOLLATE_TRUE, 1, 5410},
    {"... unless the device collates", DRIVER_COLLATES, 7890, NONE, NONE, 5411, true, false, PDL_POSTSCRIPT, 8313, 4,
     DMCOLLATE_TRUE, 4, 5410},
    {"... other collation modes of the device", DRIVER_COLLATES, 7890, NONE, NONE, 5411, true, false, PDL_POSTSCRIPT,
     8312, 4, DMCOLLATE_TRUE, 1, 5410},
    {"... or not on PostScript", DRIVER_COLLATES, 7890, NONE, NONE, 5411, true, false, PDL_PDF, 0, 4, DMCOLLATE_TRUE,
     4, 5410},
    {"... or not a normal job", DRIVER_COLLATES, 7901, NONE, NONE, 5411, true, false, PDL_POSTSCRIPT, 0, 4,
     DMCOLLATE_TRUE, 4, 5410},
};

TEST(QpifCopies, CopiesAndCollation) {
  for (const CopiesRow& row : COPIES_ROWS) {
    SCOPED_TRACE(row.name);
    // A new job for each row, because the phase writes into the model and one row's results would
    // otherwise become the next row's input.
    OutputFieldsJob job(row.product);
    FeatureServices& services = job.Services();
    Set(services, JOB_TYPE, row.jobType);
    if (row.copiesSource != NONE) Set(services, SettingIdentifier(44), row.copiesSource);
    if (row.collationSource != NONE) Set(services, SettingIdentifier(415), row.collationSource);
    Set(services, COLLATION, row.collation);
    services.GetBooleanFeature(SettingIdentifier(216)).SetValue(row.fBooklet, true, false);
    if (row.fSeparatorSheets) SpecifySeparatorSheets(services);
    if (row.deviceCollation != 0) job.SetDeviceCollationMode(row.deviceCollation);
    job.pdlType = row.pdl;
    job.devmode.dmCopies = row.dmCopies;
    job.devmode.dmCollate = row.dmCollate;

    // Inputs() copies the PDL type, so it is called only after the row's values are in the job.
    OutputFieldResults out;
    ApplyCopiesAndCollation(job.Inputs(), out);

    EXPECT_EQ(Copies(services), row.expectedCopies);
    EXPECT_EQ(Value(services, COLLATION), row.expectedCollation);
    // The phase reports the job type it read from feature 36; the sample conversion later works
    // from this reported value.
    EXPECT_EQ(out.jobType, row.jobType);
  }
}

TEST(QpifCopies, WithoutAPublicDevmodeCopiesAndDevmodeCollationStay) {
  OutputFieldsJob job;
  Set(job.Services(), COLLATION, 5411);
  qpifoutput::OutputFieldInputs in = job.Inputs();
  // Only this copy of the inputs loses the devmode. The job's own one still asks for
  // DMCOLLATE_TRUE, which would turn 5411 into 5410 as in the first table row, so an unchanged
  // 5411 shows that it was not consulted.
  in.pDevmode = nullptr;
  OutputFieldResults out;
  ApplyCopiesAndCollation(in, out);
  EXPECT_EQ(Copies(job.Services()), 1);
  EXPECT_EQ(Value(job.Services(), COLLATION), 5411);
  // No job type was set here, so 7890 is what the model starts with.
  EXPECT_EQ(out.jobType, 7890);
}

// The stored-job settings of a sample job: a stored-job list item, the
// disposition "store" and a passcode.
void StoreSample(FeatureServices& services) {
  // The list needs an item for feature 642 to count as specified, which is what the test checks
  // before and after conversion.
  ListOfValuesRef stored = services.GetListOfValues(SettingIdentifier(642));
  stored.CreateOptionFeature().SetValue(ValueId(7165), true, false);
  Set(services, SettingIdentifier(202, 63), 5531);
  // ASSERT_TRUE needs a void function, and a failure returns from this helper only; the calling
  // test carries on.
  ASSERT_TRUE(services.GetStringFeature(SettingIdentifier(202, 203)).SetValue(u"1234", true, false));
}

TEST(QpifCopies, OneCopySampleIsSentAsANormalJob) {
  struct Row {
    const char* name;
    int jobType;
    int sampleRule;
    int copies;
    bool fConverted;
  };
  // Conversion needs type 7899, rule 9790 and exactly one copy together. Each later row breaks one
  // of these conditions, so it must leave the job type and the stored-job settings as they were.
  const Row rows[] = {
      {"one copy, rule 9790", 7899, 9790, 1, true},
      {"two copies", 7899, 9790, 2, false},
      {"sample always held", 7899, 9791, 1, false},
      {"not a sample", 7890, 9790, 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    OutputFieldsJob job;
    FeatureServices& services = job.Services();
    StoreSample(services);
    Set(services, SettingIdentifier(800), row.sampleRule);
    services.GetIntegerFeature(COPIES).SetValue(row.copies, true, false);
    OutputFieldResults out;
    // Stands in for the copies phase, which is not run here and would normally fill in the job
    // type.
    out.jobType = row.jobType;
    Set(services, JOB_TYPE, row.jobType);

    ApplyResolutionAndSampleConversion(job.Inputs(), out);

    EXPECT_EQ(Value(services, JOB_TYPE), row.fConverted ? 7890 : row.jobType);
    // The stored-job checks matter most for the row that is no sample: its type is 7890 whether or
    // not a conversion ran, so only the surviving list item, 5531 and passcode show that nothing
    // was touched.
    EXPECT_EQ(Specified(services, SettingIdentifier(642)), !row.fConverted);
    EXPECT_EQ(Value(services, SettingIdentifier(202, 63)), row.fConverted ? 5530 : 5531);
    EXPECT_EQ(Specified(services, SettingIdentifier(202, 203)), !row.fConverted);
    EXPECT_EQ(out.jobType, row.jobType) << "the translator is chosen by the type the copies phase read";
  }
}

TEST(QpifCopies, SampleConversionLeavesStoredJobSettingsTheModelLacks) {
  // The model is built without features 642 and 202, so there is nothing to clear, yet the type
  // must still go from 7899 to 7890. The copy count is left at its starting 1, which meets the
  // one-copy condition.
  OutputFieldsJob job({}, {642, 202});
  Set(job.Services(), SettingIdentifier(800), 9790);
  Set(job.Services(), JOB_TYPE, 7899);
  OutputFieldResults out;
  out.jobType = 7899;
  ApplyResolutionAndSampleConversion(job.Inputs(), out);
  EXPECT_EQ(Value(job.Services(), JOB_TYPE), 7890);
}

TEST(QpifCopies, ProofIsCollatedAndResolutionFollowsPrintQuality) {
  for (bool fQuality : {true, false}) {
    SCOPED_TRACE(fQuality ? "print quality supported" : "no print quality");
    // Feature 52 is left out of the model in the second pass, which is the case without print
    // quality.
    OutputFieldsJob job = fQuality ? OutputFieldsJob() : OutputFieldsJob({}, {52});
    FeatureServices& services = job.Services();
    Set(services, COLLATION, 5411);
    // Feature 94 must be specified beforehand, otherwise finding it unspecified after the run
    // would prove nothing.
    ASSERT_TRUE(Specified(services, SettingIdentifier(94)));
    OutputFieldResults out;
    // The job type is handed over in the results alone; feature 36 in the model keeps its starting
    // value.
    out.jobType = 7901;
    ApplyResolutionAndSampleConversion(job.Inputs(), out);
    EXPECT_EQ(Value(services, COLLATION), 5410);
    EXPECT_EQ(Specified(services, SettingIdentifier(94)), !fQuality);
    if (fQuality) {
      // With print quality supported the resolution is not just cleared but also locked.
      EXPECT_TRUE(services.GetFeature(SettingIdentifier(94)).IsLocked());
    }
  }
}

TEST(QpifCopies, GroupsRunInOrderSoTheSampleSeesTheDevmodeCopies) {
  // The job carries two copies; the devmode asks one: the copies phase
  // writes 1 and the sample conversion then sees a one-copy sample.
  OutputFieldsJob job;
  FeatureServices& services = job.Services();
  // In the opposite order the conversion would still see 2 copies and the type would stay 7899, as
  // in the two-copies row of the sample test.
  services.GetIntegerFeature(COPIES).SetValue(2, true, false);
  Set(services, JOB_TYPE, 7899);
  Set(services, SettingIdentifier(800), 9790);
  job.devmode.dmCopies = 1;
  const OutputFieldResults out = ApplyOutputFieldGroups(job.Inputs());
  EXPECT_EQ(Copies(services), 1);
  EXPECT_EQ(Value(services, JOB_TYPE), 7890);
  // Differs from the model's 7890 on purpose: the result keeps the type read before the conversion
  // rewrote feature 36.
  EXPECT_EQ(out.jobType, 7899);
  EXPECT_EQ(Value(services, SettingIdentifier(236)), 8630);
  EXPECT_EQ(Value(services, SettingIdentifier(623)), 8825);
}

}  // namespace
