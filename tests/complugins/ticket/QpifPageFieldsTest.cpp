// How the page reaches the device: the ticket's orientation value (934) by
// the effective orientation, the feed-direction correction for sheets fed
// short edge first, the orientation and feed facts handed to the finishing
// groups, the devmode's sides (a sides value of 0 never written) and the
// fold sizes a fold mode leaves out.
#include <gtest/gtest.h>

#include <string>

#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "outside/Brannel/Dimension.h"
#include "tests/complugins/layout/RotationJob.h"
#include "tests/complugins/ticket/OutputFieldsJob.h"

namespace {

using namespace tickettest;
using namespace qpifoutput;
using rotationtest::Driver;
using rotationtest::Paper;
using rotationtest::RotationJob;

// Two fixtures work together here: OutputFieldsJob holds the ticket's settings, while RotationJob
// supplies the devmode, product and mapper inside its Ask callback. RunOnJob joins them by laying
// the callback's objects over the inputs of the first, runs the group given by the test, and
// gathers in a PageRun both the facts the group handed on and the settings it wrote. Settings and
// devmode have to be prepared before Ask, and the ticket is read after it. Tests that need a
// missing feature or a mapper of their own build the inputs by hand.
constexpr int NONE = 5001;
const SettingIdentifier DEVICE_ORIENTATION(934);

// The two numbers are read back from the ticket and stay NONE when the group wrote nothing; out
// holds what the group passes on without the ticket.
struct PageRun {
  OutputFieldResults out;
  int deviceOrientation = NONE;
  int sides = NONE;
};

// Runs a page group on a job of the driver with the ticket model's
// settings prepared by the caller; the devmode mapper and private devmode
// are the job's.
template <typename Prepare, typename Group>
PageRun RunOnJob(Driver driver, ULONGLONG pdlType, DWORD orientation, Paper paper, Prepare prepare, Group group) {
  OutputFieldsJob fields;
  // The caller's presets go in before the group runs, so the group meets them as values the job
  // already carries.
  prepare(fields.Services());
  RotationJob job(driver, rotationtest::ProductText(8431, "M130"));
  job.SetMs(rotationtest::MS_ORIENTATION, orientation);
  job.SetPaper(paper);
  PageRun run;
  // The private devmode and the mapper are available as arguments of this callback, so the group
  // has to run inside it; run is captured by reference to carry the results out.
  job.Ask(1, [&](const ProductData& product, QDevmode& bag, MsDevmodeValueMapper& mapper, QOemPdev&) {
    // Inputs not replaced below keep the values of the OutputFieldsJob, among them the ticket
    // services the group writes to.
    OutputFieldInputs in = fields.Inputs();
    in.pProduct = &product;
    in.pDevmode = job.Devmode();
    in.pDevmodeBag = &bag;
    in.pMapper = &mapper;
    in.pdlType = pdlType;
    group(in, run.out);
    return true;
  });
  // The ticket belongs to fields and not to the RotationJob, so it can still be read once Ask has
  // returned.
  run.deviceOrientation = Value(fields.Services(), DEVICE_ORIENTATION);
  run.sides = Value(fields.Services(), SettingIdentifier(46));
  return run;
}

TEST(QpifPageFields, DeviceOrientationAndFeedCorrection) {
  // These are the ticket's values for 934. They hide nothing of rotationtest::P and
  // rotationtest::L, which are the devmode's orientations and appear qualified in the rows.
  constexpr int P = 10208;
  constexpr int L = 10209;
  struct Row {
    const char* name;
    DWORD orientation;
    Paper paper;
    int start934;       // NONE: unspecified
    int correction;     // (994, 995); NONE: the list 994 not specified
    int expected934;
    bool fShortEdge;
  };
  // A3 is the sheet fed short edge first, A4 the one fed long edge first. On A3 a correction of
  // 10321 swaps the value: portrait 10208 becomes 10209 and landscape 10209 becomes 10208. A value
  // the job already has wins over the devmode's orientation but not over the correction, and on A4
  // the correction has no effect.
  const Row rows[] = {
      {"portrait", rotationtest::P, rotationtest::A4, NONE, NONE, P, false},
      {"landscape", rotationtest::L, rotationtest::A4, NONE, NONE, L, false},
      {"the job's own value stays", rotationtest::P, rotationtest::A4, L, NONE, L, false},
      {"short edge without correction", rotationtest::P, rotationtest::A3, NONE, NONE, P, true},
      {"short edge, corrected", rotationtest::P, rotationtest::A3, NONE, 10321, L, true},
      {"short edge, landscape, corrected", rotationtest::L, rotationtest::A3, NONE, 10321, P, true},
      {"short edge, correction over the job's value", rotationtest::P, rotationtest::A3, P, 10321, L, true},
      {"short edge, correction turned off", rotationtest::P, rotationtest::A3, NONE, 10320, P, true},
      {"long edge, correction asked", rotationtest::P, rotationtest::A4, NONE, 10321, P, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = RunOnJob(
        Driver::PostScript, PDL_POSTSCRIPT, row.orientation, row.paper,
        [&](FeatureServices& services) {
          if (row.start934 != NONE) Set(services, DEVICE_ORIENTATION, row.start934);
          if (row.correction != NONE) Set(services, SettingIdentifier(994, 995), row.correction);
        },
        [](const OutputFieldInputs& in, OutputFieldResults& out) { ApplyOrientationAndFeed(in, out); });
    EXPECT_EQ(run.deviceOrientation, row.expected934);
    // The orientation handed on is the devmode's, whatever 934 ends up as: in "short edge,
    // corrected" the ticket says landscape while the finishing groups still get portrait.
    EXPECT_EQ(run.out.effectiveOrientation, static_cast<int>(row.orientation));
    EXPECT_EQ(run.out.fShortEdgeFeed, row.fShortEdge);
  }
}

TEST(QpifPageFields, EffectiveOrientationFollowsTheLayout) {
  struct Row {
    const char* name;
    Driver driver;
    ULONGLONG pdl;
    int nup;
    int expected934;
  };
  // All rows start as portrait on A4, so 10209 can come only from the layout: two-up (7241) turns
  // the page, four-up (7242) and one-up (7240) do not.
  const Row rows[] = {
      {"PostScript two-up turns the page", Driver::PostScript, PDL_POSTSCRIPT, 7241, 10209},
      {"PostScript four-up keeps it", Driver::PostScript, PDL_POSTSCRIPT, 7242, 10208},
      {"page utility two-up turns the page", Driver::Pcl6, PDL_PDF, 7241, 10209},
      {"page utility one-up keeps it", Driver::Pcl6, PDL_PDF, 7240, 10208},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = RunOnJob(
        row.driver, row.pdl, rotationtest::P, rotationtest::A4,
        [&](FeatureServices& services) { Set(services, SettingIdentifier(215), row.nup); },
        [](const OutputFieldInputs& in, OutputFieldResults& out) { ApplyOrientationAndFeed(in, out); });
    EXPECT_EQ(run.deviceOrientation, row.expected934);
  }
}

TEST(QpifPageFields, OrientationNeedsTheFeatureAndTheMapper) {
  const PageRun run = RunOnJob(
      Driver::PostScript, PDL_POSTSCRIPT, rotationtest::L, rotationtest::A3, [](FeatureServices&) {},
      [](const OutputFieldInputs& in, OutputFieldResults& out) {
        // The inputs arrive const, so a copy is changed. Only the mapper is taken away, which
        // leaves it as the one cause of the result.
        OutputFieldInputs noMapper = in;
        noMapper.pMapper = nullptr;
        ApplyOrientationAndFeed(noMapper, out);
      });
  // Landscape on A3 would give 10209 and a short-edge feed if the group ran through; seeing
  // neither shows that it stopped early.
  EXPECT_EQ(run.deviceOrientation, NONE);
  EXPECT_EQ(run.out.effectiveOrientation, 5010) << "the defaults are handed on";
  EXPECT_FALSE(run.out.fShortEdgeFeed);

  // The other half of the condition: the mapper is there, but the ticket does not support 934.
  OutputFieldsJob without({}, {934});
  RotationJob job(Driver::PostScript, rotationtest::ProductText(8431, "M130"));
  job.SetPaper(rotationtest::A3);
  job.Ask(1, [&](const ProductData& product, QDevmode& bag, MsDevmodeValueMapper& mapper, QOemPdev&) {
    OutputFieldInputs in = without.Inputs();
    in.pProduct = &product;
    in.pDevmodeBag = &bag;
    in.pMapper = &mapper;
    OutputFieldResults out;
    ApplyOrientationAndFeed(in, out);
    // The finishing groups depend on these facts, so a ticket that lacks 934 must not keep them
    // from being worked out.
    EXPECT_TRUE(out.fShortEdgeFeed) << "the facts are handed on without 934";
    return true;
  });
}

// A devmode mapper whose devmode gives a fixed sides value.
class FixedSidesMapper final : public MsDevmodeValueMapper {
 public:
  // The base is built on the same devmode access and private devmode as the mapper it replaces, so
  // lookups other than the sides see the job's real data.
  FixedSidesMapper(MsDevmodeBase& access, QDevmode& bag, DWORD sides) : MsDevmodeValueMapper(access, bag), m_sides(sides) {}
  // The base is named explicitly in the fallback; an unqualified call would dispatch back to this
  // override and never end.
  DWORD GetMsOptionFeatureValue(DWORD dwFeature) override {
    return dwFeature == FEAT_MS_INTERNAL_SIDES_IMAGED ? m_sides : MsDevmodeValueMapper::GetMsOptionFeatureValue(dwFeature);
  }

 private:
  DWORD m_sides;
};

TEST(QpifPageFields, SidesFromTheDevmode) {
  struct Row {
    const char* name;
    DWORD devmodeSides;
    int start;  // 46; NONE: unspecified
    int expected;
  };
  // The devmode corrects a value the ticket already has: 5420 becomes 5421. A devmode value of 0
  // keeps 5421, and a ticket without a sides value stays without one even though the devmode says
  // 5422.
  const Row rows[] = {
      {"devmode differs", 5421, 5420, 5421},
      {"devmode agrees", 5422, 5422, 5422},
      {"devmode gives 0", 0, 5421, 5421},
      {"job leaves sides unset", 5422, NONE, NONE},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const PageRun run = RunOnJob(
        Driver::PostScript, PDL_POSTSCRIPT, rotationtest::P, rotationtest::A4,
        [&](FeatureServices& services) {
          if (row.start != NONE) Set(services, SettingIdentifier(46), row.start);
        },
        [&](const OutputFieldInputs& in, OutputFieldResults&) {
          // The substitute mapper lives on this lambda's stack, which is long enough because
          // ApplySides runs before the lambda returns.
          FixedSidesMapper mapper(in.pMapper->GetMsDevmode(), *in.pDevmodeBag, row.devmodeSides);
          OutputFieldInputs fixed = in;
          fixed.pMapper = &mapper;
          ApplySides(fixed);
        });
    EXPECT_EQ(run.sides, row.expected);
  }
}

TEST(QpifPageFields, SidesThroughTheJobsDevmode) {
  OutputFieldsJob fields;
  Set(fields.Services(), SettingIdentifier(46), 5420);
  RotationJob job(Driver::PostScript, rotationtest::ProductText(8431, "M130"));
  // Here the job's own mapper answers, so the path from the devmode's stored sides to setting 46
  // is covered without the fixed value. Ticket and devmode start out different, 5420 against 5422,
  // to make the change visible.
  job.SetMs(rotationtest::MS_SIDES, 5422);
  job.Ask(1, [&](const ProductData&, QDevmode& bag, MsDevmodeValueMapper& mapper, QOemPdev&) {
    OutputFieldInputs in = fields.Inputs();
    in.pDevmodeBag = &bag;
    in.pMapper = &mapper;
    ApplySides(in);
    return true;
  });
  EXPECT_EQ(Value(fields.Services(), SettingIdentifier(46)), 5422);
}

TEST(QpifPageFields, FoldSizesTheFoldModeLeavesOut) {
  struct Row {
    int mode;  // NONE: unspecified
    bool fFirstTwoAndFourthKept;
    bool fThirdKept;
  };
  // Mode 10316 drops 1035, 1036 and 1038 and keeps 1037; 10317 does the reverse. With 10318, or
  // with no mode at all, the four sizes stay.
  const Row rows[] = {{10316, false, true}, {10317, true, false}, {10318, true, true}, {NONE, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    OutputFieldsJob job;
    FeatureServices& services = job.Services();
    if (row.mode != NONE) Set(services, SettingIdentifier(209, 984, 986), row.mode);
    // All four sizes get a value first, 700 tenths or 70 mm, so one that is unspecified afterwards
    // was removed by the group.
    for (int size : {1035, 1036, 1037, 1038})
      services.GetDimensionFeature(SettingIdentifier(209, 984, size))
          .SetValue(Dimension(700, Dimension::UNITS_TENTHS_OF_MILLIMETER), true, false);
    ApplyFoldDimensions(job.Inputs());
    EXPECT_EQ(Specified(services, SettingIdentifier(209, 984, 1035)), row.fFirstTwoAndFourthKept);
    EXPECT_EQ(Specified(services, SettingIdentifier(209, 984, 1036)), row.fFirstTwoAndFourthKept);
    EXPECT_EQ(Specified(services, SettingIdentifier(209, 984, 1037)), row.fThirdKept);
    EXPECT_EQ(Specified(services, SettingIdentifier(209, 984, 1038)), row.fFirstTwoAndFourthKept);
  }
}

}  // namespace
