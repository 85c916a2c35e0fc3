// The job-ticket feature sets of a model file (ModelFiles.md, "Job-ticket
// feature sets"): which settings the XML job ticket of each set exports.
#include <algorithm>
#include <string_view>

#include "outside/Coldra/detail/ModelFileReader.h"
#include "outside/Coldra/detail/SettingsNode.h"

namespace coldra::detail {

namespace {

using Entry = JsonDataFile::Entry;

constexpr std::string_view TICKET_SET_MEMBERS[] = {"set", "settings"};

// A setting: a top-level feature number, or a path of feature numbers from
// the root; it must name a feature the file declared.
SettingIdentifier ReadTicketSetting(const Entry& entry, const FeatureDefinition& root) {
  SettingIdentifier path;
  if (entry.IsArray()) {
    if (entry.Size() == 0) entry.Fail("a path needs at least one feature");
    for (std::size_t i = 0; i < entry.Size(); ++i)
      if (!path.PushFeature(entry.Element(i).AsInt())) entry.Fail("a path has at most five features");
  } else {
    path.PushFeature(entry.AsInt());
  }
  if (ResolveDefinition(root, path) == nullptr) entry.Fail("no feature of the file is at this path");
  return path;
}

}  // namespace

void ReadTicketFeatureSets(const Entry& dataModel, ModelFileContext& context) {
  const std::optional<Entry> sets = dataModel.OptionalMember("ticketFeatureSets");
  if (!sets) return;
  if (!sets->IsArray()) sets->Fail("expected a list of feature sets");
  ModelDefinition& model = context.model;
  for (std::size_t i = 0; i < sets->Size(); ++i) {
    const Entry set = sets->Element(i);
    set.ExpectOnlyMembers(TICKET_SET_MEMBERS);
    const int number = set.Member("set").AsInt();
    if (number <= 0) set.Member("set").Fail("a feature set number must be above 0");
    if (model.ticketFeatureSets.count(number) != 0) set.Member("set").Fail("the feature set is given twice");
    const Entry settings = set.Member("settings");
    if (!settings.IsArray()) settings.Fail("expected a list of settings");
    std::vector<SettingIdentifier> paths;
    for (std::size_t s = 0; s < settings.Size(); ++s) {
      const Entry element = settings.Element(s);
      SettingIdentifier path = ReadTicketSetting(element, *model.root);
      if (std::find(paths.begin(), paths.end(), path) != paths.end())
        element.Fail("the setting is given twice in this set");
      paths.push_back(path);
    }
    model.ticketFeatureSets[number] = std::move(paths);
  }
}

}  // namespace coldra::detail
