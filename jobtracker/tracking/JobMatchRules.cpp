/*
 * Decides what becomes of a tracked job from its arguments alone, keeping no state between calls.
 * ChooseLookup picks one of three match functions; their JobMatch either stays unhandled, which
 * leaves the job tracked, or is handled and names the notice to raise. DecideAttention answers a
 * separate question for jobs that are waiting or processing, and its alertNoticesOn input depends
 * on SelectReportedAlert having found an alert. Branches are tested in order of precedence, so
 * moving one changes which notice a job gets.
 */
#include "jobtracker/tracking/JobMatchRules.h"

#include <algorithm>
#include <initializer_list>


namespace jobtracker {

namespace {

constexpr int kFamilyCompletedJobs = 8430;

// Job states.
constexpr int kStatePending = 8354;
constexpr int kStatePendingHeld = 8356;
constexpr int kStateProcessing = 8355;
constexpr int kStateProcessingStopped = 10100;
constexpr int kStateCanceled = 8357;
constexpr int kStateAborted = 8358;
constexpr int kStateCompleted = 8359;

// Job state reasons (and outcomes of lookup A).
constexpr int kReasonCanceledByUser = 8344;
constexpr int kReasonCanceledByOperator = 8345;
constexpr int kReasonAbortedBySystem = 8347;
constexpr int kReasonUnsupportedFormat = 8348;
constexpr int kReasonDocumentFormatError = 8352;
constexpr int kReasonCompletedWithErrors = 8353;
constexpr int kReasonJobHeldForReview = 10196;
constexpr int kReasonCompletedSuccessfully = 10197;
constexpr int kReasonHeldNoNotice = 10199;
constexpr int kReasonJobHeldByPolicy = 10201;
constexpr int kReasonCompletedWithWarnings = 10205;
constexpr int kReasonHeldForPasscode = 11214;

constexpr UINT kTextCompletedWithWarnings = 4748;
constexpr UINT kTextHeldForPasscode = 4747;
constexpr UINT kTextHeld = 3897;
constexpr UINT kTextHeldFifth = 747;

constexpr int kAlertSeverityReported = 9940;
constexpr int kAlertKindPassedOver = 9951;

// True when at least one wanted id is among the values; a rule that needs two ids together has to
// call this twice, as MatchByTag does. An empty vector gives false.
bool Holds(const std::vector<int>& values, std::initializer_list<int> any) {
  return std::any_of(any.begin(), any.end(),
                     [&](int wanted) { return std::find(values.begin(), values.end(), wanted) != values.end(); });
}

// Not the opposite of HasEnded: an unspecified state (5001) is neither under way nor ended.
// MatchByTag asks this function and so goes on to judge such a job, while MatchByNameAndOwner asks
// HasEnded and keeps it tracked.
bool StillUnderWay(int state) {
  return state == kStatePending || state == kStateProcessing || state == kStatePendingHeld ||
         state == kStateProcessingStopped;
}

bool HasEnded(int state) { return state == kStateCanceled || state == kStateAborted || state == kStateCompleted; }

// The first entry with the tag, ignoring case; never for an empty tag.
const DeviceJobEntry* FindByTag(const CQString& tag, const DeviceSnapshot& device) {
  if (tag.IsEmpty()) return nullptr;
  for (const DeviceJobEntry& entry : device.jobs) {
    if (entry.tag.CompareNoCase(tag.View()) == 0) return &entry;
  }
  return nullptr;
}

JobMatch Handled(NoticeMember notice) {
  JobMatch match;
  match.handled = true;
  match.notice = notice;
  return match;
}

}  // namespace

Lookup ChooseLookup(int controllerFamily, bool searchesByTag, const CQString& tag) {
  // Has to come before the family test: with family 8430 and an empty tag the result is
  // ByNameAndOwner, not CompletedOutcome.
  if (tag.IsEmpty()) return Lookup::ByNameAndOwner;
  if (controllerFamily == kFamilyCompletedJobs) return Lookup::CompletedOutcome;
  return searchesByTag ? Lookup::ByTag : Lookup::ByNameAndOwner;
}

// The outcome may be a job state or a state reason, so ids of both kinds share one switch. Only
// the number arrives here, so detail stays empty even for the two WithDetail notices.
JobMatch MatchCompletedOutcome(int outcome) {
  JobMatch match;
  switch (outcome) {
    case kStateAborted:
    case kReasonCanceledByUser:
      match = Handled(NoticeMember::OtherJob);
      break;
    case kReasonAbortedBySystem:
      match = Handled(NoticeMember::OtherJobWithDetail);
      break;
    case kReasonUnsupportedFormat:
      match = Handled(NoticeMember::JobWithDetail);
      break;
    case kStateCompleted:
    case kReasonCompletedSuccessfully:
      match = Handled(NoticeMember::JobCompleted);
      break;
    default:
      match = Handled(NoticeMember::None);
      match.uncovered = true;
      break;
  }
  match.state = outcome;
  match.fromOutcome = true;
  return match;
}

JobMatch MatchByTag(const CQString& tag, const DeviceSnapshot& device) {
  const DeviceJobEntry* entry = FindByTag(tag, device);
  // A job that is missing from the list stays tracked just like one under way, because both give
  // an unhandled match.
  if (entry == nullptr || StillUnderWay(entry->state)) return JobMatch{};
  const std::vector<int>& reasons = entry->reasons;
  // From here on the job counts as handled, and the branches below only choose the notice or set
  // uncovered.
  JobMatch match = Handled(NoticeMember::None);
  match.state = entry->state;
  match.reasons = reasons;
  if (entry->state == kStateCompleted) {
    // A completed job without reasons ends quietly: it is handled with no notice, and it is not
    // reported as uncovered.
    if (reasons.empty()) return match;
    // The reasons are tried by precedence, not by list order: {10197, 10205} gives the warnings
    // text, because 10205 is asked for before 10197.
    if (Holds(reasons, {kReasonCompletedWithWarnings})) {
      match.notice = NoticeMember::OtherJobWithText;
      match.textId = kTextCompletedWithWarnings;
    } else if (Holds(reasons, {kReasonCompletedSuccessfully})) {
      match.notice = NoticeMember::JobCompleted;
    } else if (Holds(reasons, {kReasonCompletedWithErrors, kReasonCanceledByUser, kReasonCanceledByOperator})) {
      match.notice = NoticeMember::OtherJob;
    }
    return match;
  }
  // Both reasons must be present, and this is tested before the state. An aborted job (8358) with
  // {8353, 8352} therefore gets the detail text, while one with only {8352} falls through to the
  // plain OtherJob notice.
  if (Holds(reasons, {kReasonCompletedWithErrors}) && Holds(reasons, {kReasonDocumentFormatError})) {
    match.notice = NoticeMember::OtherJobWithDetail;
    match.detail = entry->detail;
  } else if (entry->state == kStateCanceled || entry->state == kStateAborted) {
    match.notice = NoticeMember::OtherJob;
  } else if (reasons.empty()) {
    // Reached only for a state that is neither under way, completed, canceled nor aborted, such as
    // the unspecified 5001; without reasons there is nothing left to judge by.
    match.uncovered = true;
  } else if (Holds(reasons, {kReasonCanceledByUser, kReasonCompletedWithErrors, kReasonCanceledByOperator})) {
    match.notice = NoticeMember::OtherJob;
  } else if (Holds(reasons, {kReasonCompletedWithWarnings, kReasonDocumentFormatError})) {
    match.notice = NoticeMember::JobWithDetail;
    match.detail = entry->detail;
  } else {
    match.uncovered = true;
  }
  return match;
}

// Scans the whole list before deciding, since a single matching entry that has not ended overrules
// the ended ones found before it.
JobMatch MatchByNameAndOwner(const CQString& displayName, const CQString& userName, const DeviceSnapshot& device) {
  const DeviceJobEntry* taken = nullptr;
  for (const DeviceJobEntry& entry : device.jobs) {
    if (entry.name != displayName || entry.owner != userName) continue;
    // A job of that name still under way: the tracked one may be it.
    if (!HasEnded(entry.state)) return JobMatch{};
    // Overwritten on each match, so the last ended entry wins: completed followed by canceled
    // under the same name and owner gives OtherJob.
    taken = &entry;
  }
  if (taken == nullptr) return JobMatch{};
  // Only the state chooses the notice here; the reasons are passed along without being consulted.
  JobMatch match = Handled(taken->state == kStateCompleted ? NoticeMember::JobCompleted : NoticeMember::OtherJob);
  match.state = taken->state;
  match.reasons = taken->reasons;
  return match;
}

// The result points into device.alerts, so it is valid only as long as the snapshot lives and that
// vector is unchanged.
const DeviceAlertEntry* SelectReportedAlert(const DeviceSnapshot& device) {
  for (const DeviceAlertEntry& alert : device.alerts) {
    if (alert.severity == kAlertSeverityReported && alert.kind != kAlertKindPassedOver) return &alert;
  }
  return nullptr;
}

AttentionDecision DecideAttention(const CQString& tag, const DeviceSnapshot& device, bool alertNoticesOn,
                                  bool notifyOnOtherJobs, bool notificationsEnabled) {
  AttentionDecision decision;
  const DeviceJobEntry* entry = FindByTag(tag, device);
  // An unknown or empty tag gives the default decision, which neither marks the job nor raises
  // anything.
  if (entry == nullptr) return decision;
  const std::vector<int>& reasons = entry->reasons;
  if (entry->state != kStatePending && entry->state != kStatePendingHeld) {
    // A processing job is marked only when there is an alert to show; without one it stays
    // unmarked and can still be judged on a later pass.
    if (alertNoticesOn && (entry->state == kStateProcessing || entry->state == kStateProcessingStopped)) {
      decision.markNotified = true;
      decision.raise = true;
      decision.alertText = true;
    }
    return decision;
  }
  // A held job: only with the preference and notices allowed; otherwise it
  // stays unnotified for a later pass.
  if (!notifyOnOtherJobs || !notificationsEnabled) return decision;
  // Set before the reasons are looked at, so a pending job with reason 10199 is marked as notified
  // although no notice is raised.
  decision.markNotified = true;
  if (entry->state == kStatePending) {
    if (Holds(reasons, {kReasonHeldNoNotice})) return decision;
    decision.textId = Holds(reasons, {kReasonHeldForPasscode}) ? kTextHeldForPasscode : kTextHeld;
  } else {
    // The held state takes more reasons as passcode cases than the pending one: {10196} gives text
    // 4747 here, but 3897 for a pending job. Reason 10199 does not silence the notice in this
    // state.
    decision.textId = Holds(reasons, {kReasonHeldForPasscode, kReasonJobHeldForReview, kReasonJobHeldByPolicy})
                          ? kTextHeldForPasscode
                          : kTextHeld;
  }
  decision.raise = true;
  decision.fifthTextId = kTextHeldFifth;
  return decision;
}

}  // namespace jobtracker
