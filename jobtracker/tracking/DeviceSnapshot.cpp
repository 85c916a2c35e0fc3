/*
 * Copies the job list and the alerts out of the feature services into plain structs, so that the
 * tracking rules can run without touching the data model. ForEachEntry walks either list and hands
 * each entry to a lambda, which fills one struct through StringOf and OptionOf. Entries keep the
 * order of the device's list, which matters because the matching rules pick the first or the last
 * match.
 */
#include "jobtracker/tracking/DeviceSnapshot.h"

#include "outside/Coldra/FeatureServices.h"

namespace jobtracker {

namespace {

constexpr int kFeatureJobs = 866;
constexpr int kFeatureAlerts = 879;

CQString StringOf(const ListOfFeaturesRef& entry, int feature) {
  CQString value;
  // A failed read returns a fresh empty string, so whatever the call may have left in value is not
  // passed on.
  if (!entry.GetStringFeature(FeatureId(feature)).GetValue(value)) return CQString();
  return value;
}

int OptionOf(const ListOfFeaturesRef& entry, int feature) {
  OptionFeatureRef value = entry.GetOptionFeature(FeatureId(feature));
  // Asking IsSpecified first keeps an absent option apart from real ids: it becomes 5001, which
  // equals none of the states the rules test for.
  return value.IsSpecified() ? value.GetValue().GetValueEnum() : kUnspecifiedValue;
}

// Calls read for each entry of a list of feature lists; nothing when the
// model does not have the list.
template <typename Read>
void ForEachEntry(const FeatureServices& services, int feature, Read read) {
  const ListOfValuesRef list = services.GetListOfValues(SettingIdentifier(feature));
  const unsigned int count = list.IsSupported() ? list.GetNumItems() : 0;
  for (unsigned int index = 0; index < count; ++index) read(list.GetListOfFeatures(index));
}

}  // namespace

DeviceSnapshot ReadDeviceSnapshot(const FeatureServices& services) {
  DeviceSnapshot snapshot;
  ForEachEntry(services, kFeatureJobs, [&](const ListOfFeaturesRef& entry) {
    DeviceJobEntry job;
    job.tag = StringOf(entry, 716);
    job.name = StringOf(entry, 78);
    job.owner = StringOf(entry, 278);
    job.state = OptionOf(entry, 279);
    const ListOfValuesRef reasons = entry.GetListOfValues(FeatureId(868));
    // A job without a reasons list gets a count of zero and so an empty vector, which the rules
    // treat as a case of its own.
    const unsigned int reasonCount = reasons.IsSupported() ? reasons.GetNumItems() : 0;
    for (unsigned int reason = 0; reason < reasonCount; ++reason) {
      job.reasons.push_back(reasons.GetOptionFeature(reason).GetValue().GetValueEnum());
    }
    job.detail = StringOf(entry, 925);
    snapshot.jobs.push_back(std::move(job));
  });
  ForEachEntry(services, kFeatureAlerts, [&](const ListOfFeaturesRef& entry) {
    DeviceAlertEntry alert;
    alert.severity = OptionOf(entry, 883);
    alert.kind = OptionOf(entry, 886);
    alert.title = StringOf(entry, 881);
    alert.description = StringOf(entry, 882);
    snapshot.alerts.push_back(std::move(alert));
  });
  return snapshot;
}

}  // namespace jobtracker
