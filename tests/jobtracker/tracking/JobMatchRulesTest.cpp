// The tracking rules over one table of device snapshots: lookups A, B and C,
// the end notices, held jobs and alerts, and the cases the tables leave
// uncovered.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "jobtracker/tracking/JobMatchRules.h"

namespace {

using namespace jobtracker;

// Runs the tracking rules over hand-made device snapshots, with no device, window or clock
// involved. The builders turn a few literals into job entries and a snapshot, a table row pairs
// that with the expected decision, and the loop under the table calls the rule. The three lookups
// answer with the same kind of match and share one checker; held jobs and alerts have a decision
// type of their own. Order within a snapshot matters, because several rules let the first or the
// last entry decide.
DeviceJobEntry Job(const char16_t* tag, const char16_t* name, const char16_t* owner, int state,
                   std::vector<int> reasons = {}, const char16_t* detail = u"") {
  DeviceJobEntry entry;
  entry.tag = CQString(tag);
  entry.name = CQString(name);
  entry.owner = CQString(owner);
  entry.state = state;
  entry.reasons = std::move(reasons);
  entry.detail = CQString(detail);
  return entry;
}

// Leaves the snapshot's alerts at their default, so rules that look at alerts find none here.
DeviceSnapshot Jobs(std::vector<DeviceJobEntry> jobs) {
  DeviceSnapshot snapshot;
  snapshot.jobs = std::move(jobs);
  return snapshot;
}

// The defaults are part of the expectation: a row that gives only the first two members also
// demands no uncovered mark, text id 0 and an empty detail.
struct Expected {
  // False means that the job is still to be followed; true with no notice means that it ended
  // without a word to the user.
  bool handled;
  NoticeMember notice;
  // Set when the rules have no answer for the state or outcome. Such a match counts as handled, so
  // the job is not followed for ever.
  bool uncovered = false;
  UINT textId = 0;
  const char16_t* detail = u"";
};

// Compares all five members without stopping at the first difference, so one failing row shows
// everything that is off.
void ExpectMatch(const JobMatch& match, const Expected& expected) {
  EXPECT_EQ(match.handled, expected.handled);
  EXPECT_EQ(match.notice, expected.notice);
  EXPECT_EQ(match.uncovered, expected.uncovered);
  EXPECT_EQ(match.textId, expected.textId);
  EXPECT_EQ(match.detail, CQString(expected.detail));
}

constexpr Expected kUnhandled{false, NoticeMember::None};
constexpr Expected kSilentEnd{true, NoticeMember::None};
constexpr Expected kCompleted{true, NoticeMember::JobCompleted};
constexpr Expected kOther{true, NoticeMember::OtherJob};
constexpr Expected kUncovered{true, NoticeMember::None, true};

// Tags are compared without case, and the first entry with the tag decides: T1 in state 8355 ahead
// of T1 in state 8359 stays unhandled. An empty tag matches nothing, not even an entry with an
// empty tag. For an ended job the reasons choose the notice: 8359 with 10197 is completed, 10205
// in addition turns it into the notice with text 4748, and no reasons at all end it silently. An
// unknown state is judged by its reasons and is uncovered if they are missing or unknown.
TEST(JobMatchRulesTest, ByTag) {
  const struct {
    const char* name;
    const char16_t* tag;
    DeviceSnapshot device;
    Expected expected;
  } cases[] = {
      {"no entry", u"T1", Jobs({Job(u"T2", u"Doc", u"me", 8359, {10197})}), kUnhandled},
      {"tag compared without case", u"t1", Jobs({Job(u"T1", u"Doc", u"me", 8359, {10197})}), kCompleted},
      {"first entry of the tag decides", u"T1",
       Jobs({Job(u"T1", u"Doc", u"me", 8355), Job(u"T1", u"Doc", u"me", 8359, {10197})}), kUnhandled},
      {"empty tag finds no untagged entry", u"", Jobs({Job(u"", u"Doc", u"me", 8359, {10197})}), kUnhandled},
      {"pending", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8354)}), kUnhandled},
      {"processing", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8355)}), kUnhandled},
      {"held", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8356)}), kUnhandled},
      {"stopped", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 10100)}), kUnhandled},
      {"completed without reasons: removed silently", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8359)}), kSilentEnd},
      {"completed with warnings", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8359, {10197, 10205})}),
       {true, NoticeMember::OtherJobWithText, false, 4748}},
      {"completed by the user's cancel", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8359, {8344})}), kOther},
      {"completed with errors", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8359, {8353})}), kOther},
      {"completed with another reason", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8359, {9999})}), kSilentEnd},
      {"errors and a format error: detail", u"T1",
       Jobs({Job(u"T1", u"Doc", u"me", 8358, {8352, 8353}, u"paper jam")}),
       {true, NoticeMember::OtherJobWithDetail, false, 0, u"paper jam"}},
      {"canceled", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8357)}), kOther},
      {"aborted", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 8358, {9999})}), kOther},
      {"unknown state without reasons", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 5001)}), kUncovered},
      {"unknown state, canceled by the operator", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 5001, {8345})}), kOther},
      {"unknown state, format error", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 5001, {8352}, u"bad")}),
       {true, NoticeMember::JobWithDetail, false, 0, u"bad"}},
      {"unknown state, unknown reason", u"T1", Jobs({Job(u"T1", u"Doc", u"me", 5001, {9999})}), kUncovered},
  };
  for (const auto& c : cases) {
    // The trace adds the row's name to failures raised inside the shared checker, whose own lines
    // are the same for every row.
    SCOPED_TRACE(c.name);
    ExpectMatch(MatchByTag(CQString(c.tag), c.device), c.expected);
  }
}

// Unlike the tag lookup, this one compares the name exactly, capitals included, and needs the
// owner to match too. All matching entries count: one still under way (8355) keeps the job
// unhandled even beside an ended one. If all have ended, the last decides, so 8359 followed by
// 8357 gives the other-job notice. State 8359 without reasons is reported as completed here,
// whereas the tag lookup ends silently.
TEST(JobMatchRulesTest, ByNameAndOwner) {
  const struct {
    const char* name;
    DeviceSnapshot device;
    Expected expected;
  } cases[] = {
      {"completed", Jobs({Job(u"", u"Report.pdf", u"anna", 8359)}), kCompleted},
      {"aborted", Jobs({Job(u"", u"Report.pdf", u"anna", 8358)}), kOther},
      {"capitals differ", Jobs({Job(u"", u"report.pdf", u"anna", 8359)}), kUnhandled},
      {"part of the name", Jobs({Job(u"", u"Report.pdf (2)", u"anna", 8359)}), kUnhandled},
      {"another user's untagged job", Jobs({Job(u"", u"Report.pdf", u"bert", 8359, {10197})}), kUnhandled},
      {"two of the name, one under way", Jobs({Job(u"", u"Report.pdf", u"anna", 8359), Job(u"", u"Report.pdf", u"anna", 8355)}),
       kUnhandled},
      {"two ended: the last decides", Jobs({Job(u"", u"Report.pdf", u"anna", 8359), Job(u"", u"Report.pdf", u"anna", 8357)}),
       kOther},
      {"no job", Jobs({}), kUnhandled},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectMatch(MatchByNameAndOwner(CQString(u"Report.pdf"), CQString(u"anna"), c.device), c.expected);
  }
}

// These matches come from a bare outcome number, with no snapshot to take a detail from. The two
// notices with detail are therefore expected with an empty one.
TEST(JobMatchRulesTest, CompletedOutcomesAndTheChoiceOfLookup) {
  const struct {
    int outcome;
    Expected expected;
  } outcomes[] = {
      {8358, kOther},
      {8344, kOther},
      {8347, {true, NoticeMember::OtherJobWithDetail}},
      {8348, {true, NoticeMember::JobWithDetail}},
      {8359, kCompleted},
      {10197, kCompleted},
      {1234, kUncovered},
  };
  for (const auto& c : outcomes) {
    SCOPED_TRACE(c.outcome);
    ExpectMatch(MatchCompletedOutcome(c.outcome), c.expected);
  }
  // The missing tag is the strongest condition and leads to name and owner on both families. With
  // a tag, 8430 uses the completed outcome; 8434 goes by tag if the flag is true and by name and
  // owner if not.
  EXPECT_EQ(ChooseLookup(8430, true, CQString(u"T1")), Lookup::CompletedOutcome);
  EXPECT_EQ(ChooseLookup(8434, true, CQString(u"T1")), Lookup::ByTag);
  EXPECT_EQ(ChooseLookup(8434, false, CQString(u"T1")), Lookup::ByNameAndOwner);
  // A job without tag is looked up by name and owner on every device.
  EXPECT_EQ(ChooseLookup(8430, true, CQString()), Lookup::ByNameAndOwner);
  EXPECT_EQ(ChooseLookup(8434, true, CQString()), Lookup::ByNameAndOwner);
}

// Marking and raising are separate results. With 10199 among the reasons the job is marked without
// a notice, which settles it for good even though 11214 is present as well. A held job that may
// not be announced now gets neither, so a later poll can still raise it. An alert matters for jobs
// processing or stopped; their notice takes the alert's text, so both text ids stay 0.
TEST(JobMatchRulesTest, HeldJobsAndAlerts) {
  const struct {
    const char* name;
    DeviceJobEntry job;
    bool alertOn;
    bool notifyOthers;
    bool enabled;
    // An empty pair of braces in a row stands for the default decision: nothing marked, nothing
    // raised.
    AttentionDecision expected;
  } cases[] = {
      {"pending, held for a passcode", Job(u"T1", u"Doc", u"me", 8354, {11214}), false, true, true,
       {true, true, false, 4747, 747}},
      {"pending", Job(u"T1", u"Doc", u"me", 8354), false, true, true, {true, true, false, 3897, 747}},
      {"pending with 10199: never a notice, never again", Job(u"T1", u"Doc", u"me", 8354, {10199, 11214}), false, true,
       true, {true, false, false, 0, 0}},
      {"held for review", Job(u"T1", u"Doc", u"me", 8356, {10196}), false, true, true, {true, true, false, 4747, 747}},
      {"held by policy", Job(u"T1", u"Doc", u"me", 8356, {10201}), false, true, true, {true, true, false, 4747, 747}},
      {"held", Job(u"T1", u"Doc", u"me", 8356), false, true, true, {true, true, false, 3897, 747}},
      {"held without the preference: left for later", Job(u"T1", u"Doc", u"me", 8356), false, false, true, {}},
      {"held with notices off: left for later", Job(u"T1", u"Doc", u"me", 8356), false, true, false, {}},
      {"processing under an alert", Job(u"T1", u"Doc", u"me", 8355), true, true, true, {true, true, true, 0, 0}},
      {"stopped under an alert", Job(u"T1", u"Doc", u"me", 10100), true, true, true, {true, true, true, 0, 0}},
      {"processing without an alert", Job(u"T1", u"Doc", u"me", 8355), false, true, true, {}},
      {"completed under an alert", Job(u"T1", u"Doc", u"me", 8359), true, true, true, {}},
      {"another tag", Job(u"T9", u"Doc", u"me", 8354), true, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tracked tag is in lower case while the entries carry T1, so every row that matches also
    // relies on the comparison without case.
    const AttentionDecision decision = DecideAttention(CQString(u"t1"), Jobs({c.job}), c.alertOn, c.notifyOthers, c.enabled);
    EXPECT_EQ(decision.markNotified, c.expected.markNotified);
    EXPECT_EQ(decision.raise, c.expected.raise);
    EXPECT_EQ(decision.alertText, c.expected.alertText);
    EXPECT_EQ(decision.textId, c.expected.textId);
    EXPECT_EQ(decision.fifthTextId, c.expected.fifthTextId);
  }
  // An untagged tracked job takes no untagged held job.
  EXPECT_FALSE(DecideAttention(CQString(), Jobs({Job(u"", u"Doc", u"me", 8354)}), false, true, true).markNotified);

  DeviceSnapshot alerts;
  // Both numbers must fit: the first entry fails on 9939, the second on 9951. The last two both
  // qualify, and the earlier one, "jam", is reported.
  alerts.alerts = {{9939, 9950, CQString(u"low"), CQString()},
                   {9940, 9951, CQString(u"passed over"), CQString()},
                   {9940, 9950, CQString(u"jam"), CQString(u"tray 2")},
                   {9940, 9950, CQString(u"later"), CQString()}};
  const DeviceAlertEntry* reported = SelectReportedAlert(alerts);
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->title, CQString(u"jam"));
  EXPECT_EQ(SelectReportedAlert(Jobs({})), nullptr);
}

}  // namespace
