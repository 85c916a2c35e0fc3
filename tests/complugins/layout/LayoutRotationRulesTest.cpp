// The rotation rules: the general entry's refusals and family routing, each
// family rule over driver, orientation, N-up, booklet, intelligent rotation,
// feed edge, product group and page, the KWRT rules, and the right-to-left
// adjustment in both of its forms.
#include <gtest/gtest.h>

#include <string>

#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdevItemId.h"
#include "tests/complugins/layout/RotationJob.h"

namespace {

using namespace rotationtest;


// One job of a family rule table.
struct Case {
  const char* what;
  int family;
  const char* product;
  bool fJobTicketLevel;
  Driver driver;
  DWORD msOrientation;
  DWORD nup;
  bool fBooklet;
  bool fRotationOff;  // feature 949 = 10238
  Paper paper;
  DWORD feedEdge;  // feature 48; 0 leaves it unset
  DWORD page;
  bool expected;
};

// Asks the general entry on the case's page, after the earlier pages of the
// job (page 1 records the first page's facts and, as the generators do, its
// orientation in item 24).
bool AskGeneral(const Case& c) {
  RotationJob job(c.driver, ProductText(c.family, c.product, c.fJobTicketLevel));
  job.SetMs(MS_ORIENTATION, c.msOrientation);
  job.SetOption(FEAT_NUP, static_cast<LONG>(c.nup));
  job.SetBoolean(FEAT_BOOKLET, c.fBooklet);
  if (c.fRotationOff) job.SetOption(FEAT_INTELLIGENT_ROTATION, ROTATION_OFF);
  if (c.feedEdge != 0) job.SetOption(FEAT_FEED_EDGE, static_cast<LONG>(c.feedEdge));
  job.SetPaper(c.paper);
  bool answer = false;
  for (DWORD page = 1; page <= c.page; ++page) {
    if (page == 1) {
      job.Ask(1, [](const ProductData&, QDevmode& dm, MsDevmodeValueMapper& mapper, QOemPdev& pdev) {
        pdev.SetItem(24, LayoutFeatureManager::GetOrientation(dm, mapper));
        return false;
      });
    }
    answer = job.General(page);
  }
  return answer;
}

void CheckCases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(AskGeneral(*c), c->expected) << c->what << " (" << DriverName(c->driver) << ")";
  }
}

TEST(RotationGeneralEntry, NeverTurnsFaxJobsSideJobsOrEpsAndArchiveOutput) {
  // A two-up portrait PostScript job on a Tessal family: turned unless
  // one of the refusals holds.
  struct Row {
    const char* what;
    DWORD jobType;
    DWORD sideJob;  // item 11; 0 leaves it absent
    DWORD outputFormat;  // 0 leaves the default
    bool expected;
  };
  const Row rows[] = {
      {"plain job", 5001, 0, 0, true},
      {"job type 7894", 7894, 0, 0, false},
      {"watermark side job", 5001, 1, 0, false},
      {"item 11 present but zero", 5001, 0xFFFFFFFF, 0, true},
      {"EPS output", 5001, 0, 5162, false},
      {"archive output", 5001, 0, 5163, false},
  };
  for (const Row& row : rows) {
    RotationJob job(Driver::PostScript, ProductText(8430, "T100"));
    job.SetMs(MS_ORIENTATION, P);
    job.SetOption(FEAT_NUP, 7241);
    if (row.jobType != 5001) job.SetOption(FEAT_JOB_TYPE, static_cast<LONG>(row.jobType));
    if (row.sideJob == 0xFFFFFFFF) job.Pdev().SetItem(11, DWORD{0});
    else if (row.sideJob != 0) job.Pdev().SetItem(11, row.sideJob);
    if (row.outputFormat != 0) job.SetMs(MS_OUTPUT_FORMAT, row.outputFormat);
    EXPECT_EQ(job.General(1), row.expected) << row.what;
  }
}

TEST(RotationGeneralEntry, RoutesEachFamilyToItsRule) {
  // A landscape one-up job fed short edge first with intelligent rotation
  // off: the Tessal-or-Tolvar rule turns it at once, the production rule
  // leaves page 1 alone, and the Morvane rule (group B) turns it.
  const Case cases[] = {
      {"Tessal", 8430, "T100", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, true},
      {"Tolvar without print tickets", 8433, "T200", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, true},
      {"Tolvar with print tickets", 8433, "T200", true, Driver::PostScript, L, 7240, false, true, A3, 0, 1, false},
      {"production family", 8432, "P100", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, false},
      {"Morvane family, group B", 8431, "M146", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, true},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

TEST(RotationGeneralEntry, TessalOrTolvarRule) {
  const Case cases[] = {
      {"2-up portrait, long edge", 8430, "T100", false, Driver::PostScript, P, 7241, false, false, A4, 0, 1, true},
      {"2-up portrait, long edge", 8430, "T100", false, Driver::Pcl5, P, 7241, false, false, A4, 0, 1, false},
      {"6-up portrait, long edge", 8430, "T100", false, Driver::PostScript, P, 7243, false, false, A4, 0, 2, true},
      {"1-up portrait", 8430, "T100", false, Driver::PostScript, P, 7240, false, false, A4, 0, 1, false},
      {"2-up portrait, short edge", 8430, "T100", false, Driver::PostScript, P, 7241, false, false, A3, 0, 1, false},
      {"2-up portrait, short edge", 8430, "T100", false, Driver::Pcl5, P, 7241, false, false, A3, 0, 1, true},
      {"2-up portrait, short edge", 8433, "T100", false, Driver::PostScript, P, 7241, false, false, A3, 0, 1, true},
      {"2-up portrait, short edge", 8433, "T100", false, Driver::Pcl6, P, 7241, false, false, A3, 0, 1, false},
      {"2-up portrait, feature 48 short edge", 8430, "T100", false, Driver::Pcl6, P, 7241, false, false, A4, 5441, 1,
       true},
      {"6-up landscape", 8430, "T100", false, Driver::Pcl6, L, 7243, false, false, A4, 0, 1, true},
      {"2-up landscape", 8430, "T100", false, Driver::PostScript, L, 7241, false, false, A4, 0, 1, false},
      {"1-up landscape, short edge, rotation off", 8430, "T100", false, Driver::PostScript, L, 7240, false, true, A3, 0,
       2, true},
      {"1-up landscape, long edge, rotation off", 8430, "T100", false, Driver::PostScript, L, 7240, false, true, A4, 0, 1,
       false},
      {"1-up landscape, short edge, rotation on", 8430, "T100", false, Driver::PostScript, L, 7240, false, false, A3, 0,
       1, false},
      // Two-up turns the landscape page to portrait: no short-edge turn,
      // but the PCL landscape inversion.
      {"2-up landscape, short edge, rotation off", 8430, "T100", false, Driver::Pcl5, L, 7241, false, true, A3, 0, 1,
       true},
      // Booklet turns the orientation the rule tests.
      {"booklet portrait, short edge, rotation off", 8430, "T100", false, Driver::PostScript, P, 7240, true, true, A3, 0,
       1, true},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

TEST(RotationGeneralEntry, ProductionRule) {
  const Case cases[] = {
      {"2-up portrait", 8432, "P100", false, Driver::PostScript, P, 7241, false, false, A4, 0, 1, true},
      {"6-up portrait", 8432, "P100", false, Driver::PostScript, P, 7243, false, false, A4, 0, 2, true},
      {"2-up landscape", 8432, "P100", false, Driver::PostScript, L, 7241, false, false, A4, 0, 1, false},
      {"2-up portrait", 8432, "P100", false, Driver::Pcl5, P, 7241, false, false, A4, 0, 1, false},
      {"2-up landscape", 8432, "P100", false, Driver::Pcl5, L, 7241, false, false, A4, 0, 1, true},
      {"6-up landscape on a sheet longer than wide", 8432, "P100", false, Driver::Pcl6, L, 7243, false, false, A4, 0, 1,
       true},
      {"6-up landscape on a sheet wider than long", 8432, "P100", false, Driver::Pcl6, L, 7243, false, false, A4_ACROSS,
       0, 1, false},
      {"booklet landscape", 8432, "P100", false, Driver::PostScript, L, 7240, true, false, A4, 0, 1, true},
      {"booklet portrait", 8432, "P100", false, Driver::PostScript, P, 7240, true, false, A4, 0, 1, false},
      {"booklet landscape without print tickets", 8432, "P100", false, Driver::Pcl5, L, 7240, true, false, A4, 0, 1,
       false},
      {"booklet landscape with print tickets", 8432, "P100", true, Driver::Pcl5, L, 7240, true, false, A4, 0, 1, true},
      {"1-up portrait, rotation off", 8432, "P100", false, Driver::PostScript, P, 7240, false, true, A4, 0, 1, false},
      {"1-up, rotation off, page 2 same as page 1", 8432, "P100", false, Driver::PostScript, L, 7240, false, true, A3, 0,
       2, false},
      // Intelligent rotation off takes only a one-up job to the short-edge
      // rule: the two-up turn stands.
      {"2-up portrait, rotation off", 8432, "P100", false, Driver::PostScript, P, 7241, false, true, A4, 0, 1, true},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

TEST(RotationGeneralEntry, ProductionRuleTurnsMirroredLandscapeOnPostScript) {
  for (DWORD orientation : {P, L}) {
    RotationJob job(Driver::PostScript, ProductText(8432, "P100"));
    job.SetMs(MS_ORIENTATION, orientation);
    job.SetMs(MS_MIRRORED, 5191);
    EXPECT_EQ(job.General(1), orientation == L) << orientation;
  }
}

TEST(RotationGeneralEntry, MorvaneRule) {
  const Case cases[] = {
      {"2-up portrait, rotation on", 8431, "M100", false, Driver::PostScript, P, 7241, false, false, A4, 0, 1, true},
      // Short-edge-fed envelopes turn from the second page on, outside
      // groups A and B and family 11322.
      {"envelope page 2", 8431, "M100", false, Driver::PostScript, P, 7240, false, true, ENVELOPE_DL, 5441, 2, true},
      {"envelope page 1", 8431, "M100", false, Driver::PostScript, P, 7240, false, true, ENVELOPE_DL, 5441, 1, false},
      {"envelope page 2, long edge", 8431, "M100", false, Driver::PostScript, P, 7240, false, true, ENVELOPE_DL, 0, 2,
       false},
      {"envelope page 2, family 11322", 11322, "M100", false, Driver::PostScript, P, 7240, false, true, ENVELOPE_DL,
       5441, 2, false},
      {"envelope page 2, group A", 8431, "M147", false, Driver::PostScript, P, 7240, false, true, ENVELOPE_DL, 5441, 2,
       false},
      {"envelope page 2, rotation on", 8431, "M100", false, Driver::PostScript, P, 7240, false, false, ENVELOPE_DL,
       5441, 2, false},
      {"A4 page 2, short edge", 8431, "M100", false, Driver::PostScript, P, 7240, false, true, A4, 5441, 2, false},
      {"envelope page 2 on family 11159", 11159, "M100", false, Driver::Pcl5, P, 7240, false, true, ENVELOPE_DL, 5441,
       2, true},
      // Group B turns short-edge-fed landscape pages.
      {"group B landscape, short edge", 8431, "M146", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, true},
      {"group B landscape, short edge, page 2", 8431, "M154", false, Driver::Pcl6, L, 7240, false, true, A3, 0, 2,
       true},
      {"group B portrait, short edge", 8431, "M146", false, Driver::PostScript, P, 7240, false, true, A3, 0, 1, false},
      {"group B landscape, long edge", 8431, "M151", false, Driver::PostScript, L, 7240, false, true, A4, 0, 1, false},
      {"group B landscape, short edge, 2-up turned", 8431, "M146", false, Driver::Pcl5, L, 7241, false, true, A3, 0, 1,
       true},
      // M152 sets the answer from item 58 first (set on page 1: the first
      // page is fed short edge first), then inverts it.
      {"M152 landscape, short edge", 8431, "M152", false, Driver::PostScript, L, 7240, false, true, A3, 0, 1, false},
      {"M152 landscape, short edge by feature 48", 8431, "M152", false, Driver::PostScript, L, 7240, false, true, A4,
       5441, 1, true},
      // A booklet turns the portrait page to landscape; M152 then only
      // inverts.
      {"M152 booklet portrait, short edge", 8431, "M152", false, Driver::PostScript, P, 7240, true, true, A3, 0, 1,
       true},
  };
  CheckCases(std::begin(cases), std::end(cases));
}

// A KWRT job with feature 987 in collection 984 of collection 209.
void AddLandscapeTurn(RotationJob& job, LONG value) {
  job.AddSettings([value](AttributeBytesRawList& settings) {
    AttributeBytesRawList layout;
    layout.AddOptionValue(987, value);
    AttributeBytesRawList ticket;
    ticket.AddCollection(984, layout);
    settings.AddCollection(209, ticket);
  });
}

TEST(RotationKwrtRules, LandscapeTurnFromTheSecondPage) {
  struct Row {
    const char* what;
    LONG value;
    DWORD orientation;
    DWORD page;
    bool fRotationOff;
    bool expected;
  };
  const Row rows[] = {
      {"landscape page 2", 10319, L, 2, true, true},
      {"landscape page 5", 10319, L, 5, true, true},
      {"landscape page 1", 10319, L, 1, true, false},
      {"portrait page 2", 10319, P, 2, true, false},
      {"another value", 10320, L, 2, true, false},
      {"rotation on", 10319, L, 2, false, false},
  };
  for (const Row& row : rows) {
    RotationJob job(Driver::PostScript, ProductText(8432, "K100", true));
    job.SetMs(MS_ORIENTATION, row.orientation);
    job.SetOption(FEAT_NUP, 7240);
    if (row.fRotationOff) job.SetOption(FEAT_INTELLIGENT_ROTATION, ROTATION_OFF);
    AddLandscapeTurn(job, row.value);
    EXPECT_EQ(job.Kwrt(row.page), row.expected) << row.what;
    // The rotation query passes fIncludeFirstPage: no effect here.
    if (row.page == 1) {
      EXPECT_FALSE(job.Ask(1, [](const ProductData& product, QDevmode& dm, MsDevmodeValueMapper& mapper,
                                 QOemPdev& pdev) {
        return LayoutFeatureManager::IsInternalRotate180NeededForKWRTDevices(product, dm, mapper, pdev, nullptr, true);
      })) << row.what;
    }
  }
}

TEST(RotationKwrtRules, FallsBackOnTheShortEdgeRuleAndRefusesFaxJobs) {
  // Without feature 987 a one-up job with rotation off goes to the
  // short-edge rule: page 2 changes orientation and feed edge.
  RotationJob job(Driver::PostScript, ProductText(8432, "K100", true));
  job.SetOption(FEAT_INTELLIGENT_ROTATION, ROTATION_OFF);
  job.SetOption(FEAT_NUP, 7240);
  job.SetOption(FEAT_FEED_EDGE, 5440);
  EXPECT_FALSE(job.Kwrt(1));
  DWORD item52 = 0;
  EXPECT_TRUE(job.Pdev().GetItem(52, item52));
  job.Pdev().SetItem(24, P);
  job.SetMs(MS_ORIENTATION, L);
  job.SetOption(FEAT_FEED_EDGE, 5441);
  EXPECT_TRUE(job.Kwrt(2));
  // Not for a two-up job: the N-up normalization stands.
  job.SetOption(FEAT_NUP, 7241);
  EXPECT_FALSE(job.Kwrt(3));

  RotationJob fax(Driver::PostScript, ProductText(8432, "K100", true));
  fax.SetMs(MS_ORIENTATION, P);
  fax.SetOption(FEAT_NUP, 7241);
  EXPECT_TRUE(fax.Kwrt(1));
  fax.SetOption(FEAT_JOB_TYPE, 7894);
  EXPECT_FALSE(fax.Kwrt(1));
}

// --- Right to left

struct RtlRow {
  const char* what;
  LONG pageSizeChoice;  // feature 947
  LONG rotationChoice;  // feature 948
  DWORD msOrientation;
  Paper paper;
  bool fBaseTurned;  // a two-up portrait PostScript job: the rule turns it
  bool expectedGeneral;
  bool expectedKwrt;
};

void CheckRightToLeft(const RtlRow& row, const std::function<void(RotationJob&)>& extra = {}) {
  for (bool fKwrt : {false, true}) {
    // A production family: both entries run the same rule before the
    // adjustment.
    RotationJob job(Driver::PostScript, ProductText(8432, "R100", fKwrt));
    job.SetMs(MS_ORIENTATION, row.msOrientation);
    job.SetOption(FEAT_NUP, row.fBaseTurned ? 7241 : 7240);
    job.SetPaper(row.paper);
    job.SetOption(950, 10240);
    job.SetOption(948, row.rotationChoice);
    if (row.pageSizeChoice != 0) job.SetOption(947, row.pageSizeChoice);
    if (extra) extra(job);
    const bool answer = fKwrt ? job.Kwrt(1) : job.General(1);
    EXPECT_EQ(answer, fKwrt ? row.expectedKwrt : row.expectedGeneral) << row.what << (fKwrt ? " (KWRT)" : "");
  }
}

TEST(RotationRightToLeft, EverySizeAndShortEdgeSizes) {
  const RtlRow rows[] = {
      // The general entry sets the answer, the KWRT rules invert it.
      {"every size, not turned", 6521, 10237, P, A4, false, true, true},
      {"every size, turned", 6521, 10237, P, A4, true, true, false},
      {"short-edge sizes, A3", 6520, 10237, P, A3, false, true, true},
      // A4 is fed long edge first: it falls to the standard sizes, where
      // 6520 is not A4.
      {"short-edge sizes, A4", 6520, 10237, P, A4, false, false, false},
      // Feature 948 by orientation (two-up turns portrait to landscape).
      {"portrait choice, portrait", 6521, 10235, P, A4, false, true, true},
      {"portrait choice, landscape", 6521, 10235, L, A4, false, false, false},
      {"landscape choice, landscape", 6521, 10236, L, A4, false, true, true},
      {"landscape choice, portrait", 6521, 10236, P, A4, false, false, false},
      {"landscape choice, two-up portrait", 6521, 10236, P, A4, true, true, false},
      {"no rotation choice", 6521, 5001, P, A4, false, false, false},
  };
  for (const RtlRow& row : rows) CheckRightToLeft(row);
}

TEST(RotationRightToLeft, OnlyForRightToLeftJobs) {
  RotationJob job(Driver::PostScript, ProductText(8432, "R100"));
  job.SetOption(948, 10237);
  job.SetOption(947, 6521);
  EXPECT_FALSE(job.General(1));
  job.SetOption(950, 10241);
  EXPECT_FALSE(job.General(1));
  job.SetOption(950, 10240);
  EXPECT_TRUE(job.General(1));
}

TEST(RotationRightToLeft, StandardSizes) {
  const RtlRow rows[] = {
      {"A4 chosen, A4 paper", 6436, 10237, P, A4, false, true, true},
      {"A4 chosen, A4 paper, turned", 6436, 10237, P, A4, true, false, false},
      {"Letter chosen, A4 paper", 6430, 10237, P, A4, false, false, false},
      {"A3 chosen, A3 paper", 6437, 10237, P, A3, false, true, true},
      // Tabloid and Ledger share 11 x 17 inches, Tabloid first: the general
      // entry takes only the first size found, the KWRT rules any of them.
      {"Tabloid chosen, 11 x 17", 6434, 10237, P, Paper{2794, 4318}, false, true, true},
      {"Ledger chosen, 11 x 17", 6435, 10237, P, Paper{2794, 4318}, false, false, true},
      // A paper of no standard size with a standard choice: nothing, as
      // the choice is not user-defined.
      {"A4 chosen, odd paper", 6436, 10237, P, Paper{1234, 2345}, false, false, false},
  };
  for (const RtlRow& row : rows) CheckRightToLeft(row);
}

// The override paper's page-size name (option 168 of collection 210 of
// collection 477) as a user-defined value.
std::function<void(RotationJob&)> UserDefinedSizes(const char16_t* chosen, const char16_t* paperName) {
  return [=](RotationJob& job) {
    job.AddSettings([=](AttributeBytesRawList& settings) {
      settings.AddOptionValueWithNewId(947, 20001, CQString(chosen));
      AttributeBytesRawList media;
      if (paperName != nullptr) media.AddOptionValueWithNewId(168, 20002, CQString(paperName));
      AttributeBytesRawList overrideMedia;
      overrideMedia.AddCollection(210, media);
      settings.AddCollection(477, overrideMedia);
    });
  };
}

TEST(RotationRightToLeft, UserDefinedSizeByName) {
  const RtlRow odd{"", 0, 10237, P, Paper{1234, 2345}, false, false, false};
  struct Row {
    const char* what;
    const char16_t* chosen;
    const char16_t* paperName;
    bool fBaseTurned;
    bool expected;
  };
  const Row rows[] = {
      {"same name", u"Poster 12", u"Poster 12", false, true},
      {"same name, turned", u"Poster 12", u"Poster 12", true, false},
      {"other name", u"Poster 12", u"Poster 13", false, false},
      {"names differ in case", u"Poster 12", u"poster 12", false, false},
      {"override paper without a name", u"", nullptr, false, false},
  };
  for (const Row& row : rows) {
    RtlRow rtl = odd;
    rtl.what = row.what;
    rtl.fBaseTurned = row.fBaseTurned;
    rtl.expectedGeneral = row.expected;
    rtl.expectedKwrt = row.expected;
    CheckRightToLeft(rtl, UserDefinedSizes(row.chosen, row.paperName));
  }
}

}  // namespace
