/*
 * Reads the device's job list into plain entries and turns the values of an entry into what the
 * job pages display. ForEachJob walks the list and hands one entry at a time to the caller's
 * visitor, which can then use the state, status, number and time functions for the jobs it keeps.
 * Those functions hold nothing between calls; what persists is the per-user choice of listing only
 * one's own jobs, kept through the User object. A text, number or time without a value becomes an
 * empty string, 0 or the default time, so a visitor needs no check for missing values.
 */
#include "jobtracker/pages/JobListRows.h"

#include <algorithm>
#include <exception>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/Number.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/User.h"
#include "outside/Brannel/UtcTime.h"
#include "outside/Coldra/FeatureServices.h"

namespace jobtracker {

namespace {

constexpr int kFeatureJobList = 866;
constexpr const WCHAR* kUserKey = u"JobTracker";
constexpr const WCHAR* kOnlyMyJobs = u"OnlyMyJobs";

// An empty reason list gives false, so a job without reasons falls through to the general text of
// its state.
bool HasReason(const std::vector<int>& reasons, std::initializer_list<int> wanted) {
  return std::any_of(reasons.begin(), reasons.end(),
                     [&](int reason) { return std::find(wanted.begin(), wanted.end(), reason) != wanted.end(); });
}

// The path of a feature inside the job at the index.
SettingIdentifier JobFeature(unsigned int index, int feature) {
  SettingIdentifier path(FeatureId(kFeatureJobList), index);
  path.PushFeature(feature);
  return path;
}

CQString StringOf(const ListOfFeaturesRef& job, int feature) {
  CQString value;
  if (!job.GetStringFeature(FeatureId(feature)).GetValue(value)) return CQString();
  return value;
}

int IntegerOf(const ListOfFeaturesRef& job, int feature) {
  int value = 0;
  if (!job.GetIntegerFeature(FeatureId(feature)).GetValue(value)) return 0;
  return value;
}

FILETIME TimeOf(const ListOfFeaturesRef& job, int feature) {
  FILETIME value = UtcTime::DefaultValue();
  if (!job.GetDateTimeFeature(FeatureId(feature)).GetValue(value)) return UtcTime::DefaultValue();
  return value;
}

}  // namespace

void ForEachJob(const FeatureServices& services, const std::function<bool(const JobListEntry&)>& visit) {
  const ListOfValuesRef list = services.GetListOfValues(SettingIdentifier(kFeatureJobList));
  const unsigned int count = list.IsSupported() ? list.GetNumItems() : 0;
  // Decided once for the whole list: feature 716 counts as supported when the model or the first
  // job has it, and the count test keeps job 0 of an empty list from being asked about. The
  // entries therefore agree in hasTag, and a visitor that collects tags beside ids gets either a
  // tag for each id or none.
  const bool tagsSupported = services.IsFeatureSupported(SettingIdentifier(716), true) ||
                             (count > 0 && services.IsFeatureSupported(JobFeature(0, 716), true));
  for (unsigned int index = 0; index < count; ++index) {
    const ListOfFeaturesRef job = list.GetListOfFeatures(index);
    JobListEntry entry;
    entry.name = StringOf(job, 78);
    entry.owner = StringOf(job, 278);
    const OptionFeatureRef state = job.GetOptionFeature(FeatureId(279));
    entry.state = state.IsSpecified() ? state.GetValue().GetValueEnum() : kJobStateUnspecified;
    const ListOfValuesRef reasons = job.GetListOfValues(FeatureId(868));
    const unsigned int reasonCount = reasons.IsSupported() ? reasons.GetNumItems() : 0;
    for (unsigned int reason = 0; reason < reasonCount; ++reason) {
      entry.reasons.push_back(reasons.GetOptionFeature(reason).GetValue().GetValueEnum());
    }
    // Asked with this job's own path, as one job may have the feature and the next not. Without it
    // the fresh entry keeps its 0.
    if (services.IsFeatureSupported(JobFeature(index, 281), true)) entry.pages = IntegerOf(job, 281);
    entry.submitted = TimeOf(job, 836);
    entry.completed =
        services.IsFeatureSupported(JobFeature(index, 837), true) ? TimeOf(job, 837) : UtcTime::DefaultValue();
    entry.id = IntegerOf(job, 867);
    entry.hasTag = tagsSupported;
    if (tagsSupported) entry.tag = StringOf(job, 716);
    // The entry is local to this round of the loop, so the visitor must copy what it wants to
    // keep.
    if (!visit(entry)) return;
  }
}

UINT CompletedJobStatusText(int state, const std::vector<int>& reasons) {
  if (state != 8357 && state != 8358 && state != 8359) return 0;
  // A job cancelled by someone counts as cancelled whatever its state.
  if (HasReason(reasons, {8353, 8344, 8345})) state = 8357;
  // State 8359 with reason 8344 has just become 8357 and gives 2156. State 8359 with reason 10205
  // alone gives 4754, and with no reasons 2740.
  if (state == 8357 || state == 8358) return 2156;
  return HasReason(reasons, {10205}) ? 4754 : 2740;
}

// Names the same three states as CompletedJobStatusText, so a job passes exactly one of the two
// tests. An unspecified state (5001) counts as active.
bool IsActiveJobState(int state) { return state != 8357 && state != 8358 && state != 8359; }

UINT ActiveJobStatusText(int state, const std::vector<int>& reasons) {
  switch (state) {
    case 10100:
      return 4749;
    case 8354:
      // The order of the tests is the order of precedence: a job with both 10199 and 11214 gives
      // 4750, not 4124.
      if (HasReason(reasons, {10199})) return 4750;
      if (HasReason(reasons, {11214})) return 4124;
      return 4751;
    case 8355:
      return HasReason(reasons, {10194}) ? 3025 : 1478;
    case 8356:
      if (HasReason(reasons, {11214, 10196, 10201})) return 4124;
      if (HasReason(reasons, {10193})) return 4752;
      return 4751;
    // States without a case of their own end here, the unspecified state 5001 among them.
    default:
      return 2218;
  }
}

CQString JobNumberText(int value) { return Number(value).GetStringValue(0, 0.499999, false, false, true); }

CQString JobTimeText(const FILETIME& time, bool deviceTimesInLocalZone) {
  const CQString format(u"%X %x");
  if (deviceTimesInLocalZone) return UtcTime::FormatTimeInCurrentTimeZone(time, format);
  struct tm fields{};
  // The fields are formatted as they stand, with no move into the local zone.
  UtcTime::GetTimeInUtc(time, fields);
  return UtcTime::FormatTmStruct(fields, format);
}

bool ReadOnlyMyJobs(const User& user) { return user.GetUserDataBooleanFromRegistry(kUserKey, kOnlyMyJobs, true, false); }

bool StoreOnlyMyJobs(const User& user, bool onlyMine) {
  // A store that cannot be written must not end the window's message
  // handling: the choice then lasts until the list is next read.
  try {
    return user.StoreUserDataBooleanInRegistry(kUserKey, kOnlyMyJobs, false, onlyMine, true);
  } catch (const std::exception&) {
    Q_TRACE(DebugMessageCategory::INFO, u"The choice of jobs to list could not be stored");
    return false;
  }
}

}  // namespace jobtracker
