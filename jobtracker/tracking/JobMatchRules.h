// The rules of the job tracking, as pure functions over a snapshot of the
// device's job list and alerts: how a tracked job is found on the device
// (lookups A, B and C), which notice its end raises, and which held job or
// alert needs the user's attention. TrackerDlg (TrackerJobs.cpp) applies
// them and raises the notices.
//
// Lookups:
//   A (controller family 8430): the device reports the tagged job as ended
//     with an outcome; MatchCompletedOutcome maps the outcome.
//   B (the product data offers "QBDS_SUPPORT"): the first entry whose tag
//     equals the job's tag, ignoring case.
//   C (otherwise): the entries of the job's display name and the user, both
//     compared exactly; any of them still under way keeps the job tracked;
//     of several ended ones the last in list order decides.
// An empty tag matches nothing by tag: a job without one is looked up by
// name and owner (C) on every device, so it never takes another user's
// untagged job.
#pragma once

#include "jobtracker/tracking/DeviceSnapshot.h"
#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace jobtracker {

// The notification member a matched job raises.
enum class NoticeMember {
  None,
  JobCompleted,           // kind 1
  OtherJobWithText,       // kind 2, a message text
  JobWithDetail,          // kind 2, the job's detail text
  OtherJob,               // kind 3
  OtherJobWithDetail,     // kind 2, the job's detail text
};

struct JobMatch {
  bool handled = false;
  NoticeMember notice = NoticeMember::None;
  UINT textId = 0;   // OtherJobWithText's message (a text number)
  CQString detail;   // the ...WithDetail members' detail
  // The tables do not cover the outcome, or the state and its reasons: the
  // job counts as handled, raises nothing, and an assertion is reported.
  bool uncovered = false;
  bool fromOutcome = false;  // lookup A: state holds the outcome
  int state = kUnspecifiedValue;  // the state or outcome looked at
  std::vector<int> reasons;
};

enum class Lookup { CompletedOutcome, ByTag, ByNameAndOwner };

// Which lookup a job takes on the printer.
Lookup ChooseLookup(int controllerFamily, bool searchesByTag, const CQString& tag);

// Lookup A once the device reported the job ended with the outcome.
JobMatch MatchCompletedOutcome(int outcome);
// Lookup B.
JobMatch MatchByTag(const CQString& tag, const DeviceSnapshot& device);
// Lookup C.
JobMatch MatchByNameAndOwner(const CQString& displayName, const CQString& userName, const DeviceSnapshot& device);

// The first alert to report: severity 9940 and a kind other than 9951;
// the title and description as the entry gives them. Null when none.
const DeviceAlertEntry* SelectReportedAlert(const DeviceSnapshot& device);

// What the attention check does for one tracked job not yet notified.
struct AttentionDecision {
  bool markNotified = false;
  bool raise = false;        // a notice of kind 4
  bool alertText = false;    // the message is the alert's text, else textId
  UINT textId = 0;           // the message (4747 or 3897)
  UINT fifthTextId = 0;      // 747 for a held job
};

// alertNoticesOn: an alert was selected and "NotifyOnOtherJobs" is true.
AttentionDecision DecideAttention(const CQString& tag, const DeviceSnapshot& device, bool alertNoticesOn,
                                  bool notifyOnOtherJobs, bool notificationsEnabled);

// Whether a job under way keeps a record tracked: its age in whole seconds
// is at most 600.
inline constexpr unsigned long long kTrackingLimitSeconds = 600;
constexpr bool OutlivedTracking(unsigned long long ageSeconds) { return ageSeconds > kTrackingLimitSeconds; }

}  // namespace jobtracker
