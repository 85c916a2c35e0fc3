#include "bench/ticket/GrownOfficeModel.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ticketbench {

namespace {

using nlohmann::json;

constexpr int FEATURE_TICKET_ALLOWED = 286;
constexpr int FEATURE_FINISHINGS = 144;
constexpr int FEATURE_DEVICE_JOBS = 866;
constexpr int FEATURE_JOB_ID = 867;
constexpr int FEATURE_JOB_NAME = 78;
constexpr int FEATURE_JOB_OWNER = 278;
constexpr int FEATURE_JOB_STATE = 279;
constexpr int FEATURE_INSTALLED_OPTIONS = 926;
constexpr int FEATURE_TICKET_FORM = 546;
constexpr int TICKET_FORM_DSC = 8701;
constexpr int PRINT_TICKET_SET = 218;

// The names a model file gives feature and value numbers, and the numbers
// each name is taken by: a file gives one name per number and one number
// per name.
struct FileNames {
  std::map<int, std::string> features;
  std::map<int, std::string> values;
  std::map<std::string, int> featureNumbers;
  std::map<std::string, int> valueNumbers;

  void AddFeature(int id, const std::string& name) {
    features.emplace(id, name);
    featureNumbers.emplace(name, id);
  }
  void AddValue(int id, const std::string& name) {
    values.emplace(id, name);
    valueNumbers.emplace(name, id);
  }
};

// The options, collection members and list items of a feature, in turn.
template <typename Visit>
void ForEachInnerList(json& feature, Visit&& visit) {
  if (feature.contains("features")) visit(feature["features"]);
  if (feature.contains("item")) {
    json& item = feature["item"];
    if (item.contains("features")) visit(item["features"]);
  }
}

json* OptionValues(json& feature) {
  if (feature.contains("values")) return &feature["values"];
  if (feature.contains("item") && feature["item"].contains("values")) return &feature["item"]["values"];
  return nullptr;
}

void CollectNames(json& features, FileNames& names) {
  for (json& feature : features) {
    if (feature.contains("copyOf")) continue;
    names.AddFeature(feature.at("id").get<int>(), feature.at("name").get<std::string>());
    if (json* values = OptionValues(feature)) {
      for (const json& value : *values) {
        if (value.contains("name")) names.AddValue(value.at("id").get<int>(), value.at("name").get<std::string>());
      }
    }
    ForEachInnerList(feature, [&](json& inner) { CollectNames(inner, names); });
  }
}

// The name a number takes in the grown file: the one the file gives it, or
// its own unless another number has it already.
std::string AdoptedName(int id, const std::string& own, const std::map<int, std::string>& byNumber,
                        const std::map<std::string, int>& byName) {
  if (auto it = byNumber.find(id); it != byNumber.end()) return it->second;
  if (auto it = byName.find(own); it != byName.end() && it->second != id) return own + "-" + std::to_string(id);
  return own;
}

// Renames the features' and values' names to those of the file and records
// them, so that the features can join it.
void AdoptNames(json& features, FileNames& names) {
  for (json& feature : features) {
    if (feature.contains("copyOf")) continue;
    const int id = feature.at("id").get<int>();
    const std::string name = AdoptedName(id, feature.at("name").get<std::string>(), names.features,
                                         names.featureNumbers);
    feature["name"] = name;
    names.AddFeature(id, name);
    if (json* values = OptionValues(feature)) {
      for (json& value : *values) {
        if (!value.contains("name")) continue;
        const int valueId = value.at("id").get<int>();
        const std::string own = value.at("name").get<std::string>();
        const std::string adopted = AdoptedName(valueId, own, names.values, names.valueNumbers);
        value["name"] = adopted;
        names.AddValue(valueId, adopted);
        // A default given by the old name follows the value.
        if (feature.contains("default") && feature["default"] == own) feature["default"] = adopted;
      }
    }
    ForEachInnerList(feature, [&](json& inner) { AdoptNames(inner, names); });
  }
}

json* FindFeature(json& features, int id) {
  for (json& feature : features) {
    if (feature.contains("id") && feature["id"] == id) return &feature;
  }
  return nullptr;
}

json& PrintTicketSettings(json& dataModel) {
  if (dataModel.contains("ticketFeatureSets")) {
    for (json& set : dataModel["ticketFeatureSets"]) {
      if (set.at("set") == PRINT_TICKET_SET) return set["settings"];
    }
  }
  throw std::runtime_error("the sample model has no print ticket set 218");
}

void ListInPrintTicket(json& settings, int id) {
  for (const json& listed : settings) {
    if (listed == id) return;
  }
  settings.push_back(id);
}

json ExtraOption(const ModelGrowth& growth, int option) {
  const std::string name = "extra-option-" + std::to_string(option + 1);
  json values = json::array();
  for (int value = 0; value < growth.valuesPerOption; ++value) {
    values.push_back({{"id", ExtraOptionValue(growth, option, value)},
                      {"name", name + "-value-" + std::to_string(value + 1)},
                      {"display", "Setting " + std::to_string(value + 1)}});
  }
  return {{"id", FIRST_EXTRA_OPTION + option},
          {"name", name},
          {"display", "Extra option " + std::to_string(option + 1)},
          {"kind", "option"},
          {"values", values},
          {"default", values[0]["name"]}};
}

// The held jobs, by the names the job list's members have in the file.
json StoredJobs(const ModelGrowth& growth, const FileNames& names) {
  const std::string& id = names.features.at(FEATURE_JOB_ID);
  const std::string& jobName = names.features.at(FEATURE_JOB_NAME);
  const std::string& owner = names.features.at(FEATURE_JOB_OWNER);
  const std::string& state = names.features.at(FEATURE_JOB_STATE);
  json jobs = json::array();
  for (int job = 0; job < growth.storedJobs; ++job) {
    jobs.push_back({{id, 1000 + job},
                    {jobName, "Stored report " + std::to_string(job + 1)},
                    {owner, "user" + std::to_string(job % 17)},
                    {state, "job-held"}});
  }
  return jobs;
}

// Adds the source's features that the list lacks, and inside collections
// both have the members the list's collection lacks, under the file's
// names. Answers the numbers added to the list itself.
std::vector<int> MergeFeatures(json& features, const json& source, FileNames& names) {
  std::vector<int> added;
  for (const json& feature : source) {
    if (feature.contains("copyOf")) continue;
    const int id = feature.at("id").get<int>();
    if (json* present = FindFeature(features, id)) {
      if (present->contains("features") && feature.contains("features")) {
        MergeFeatures((*present)["features"], feature["features"], names);
      }
      continue;
    }
    json single = json::array({feature});
    AdoptNames(single, names);
    features.push_back(single[0]);
    added.push_back(id);
  }
  return added;
}

// Settings the ticket builder writes that neither the sample nor the
// job-ticket test model has (the output format, the paper's media value):
// without them each job raises an assertion report for each.
const json& BuilderSettings() {
  static const json settings = json::parse(R"json([
    { "id": 236, "name": "output-format", "display": "Output format", "kind": "option",
      "values": [ { "id": 8630, "name": "format-postscript", "display": "PostScript" },
                  { "id": 8631, "name": "format-pcl6", "display": "PCL 6" },
                  { "id": 8632, "name": "format-pcl5", "display": "PCL 5" },
                  { "id": 8633, "name": "format-pdf", "display": "PDF" },
                  { "id": 8635, "name": "format-xps", "display": "XPS" } ] },
    { "id": 210, "features": [
      { "id": 177, "name": "media-value", "display": "Paper value", "kind": "option",
        "values": [ { "id": 6751 }, { "id": 6753 } ] } ] }
  ])json");
  return settings;
}

}  // namespace

json GrowOfficeModel(const json& sample, const json& ticketFeatures, const ModelGrowth& growth) {
  json model = sample;
  json& dataModel = model.at("dataModel");
  json& features = dataModel.at("features");
  json& printTicket = PrintTicketSettings(dataModel);
  FileNames names;
  CollectNames(features, names);

  // The ticket's settings the sample lacks, top-level ones listed in the
  // print ticket.
  for (const json* source : {&ticketFeatures.at("dataModel").at("features"), &BuilderSettings()}) {
    for (const int added : MergeFeatures(features, *source, names)) ListInPrintTicket(printTicket, added);
  }
  if (FindFeature(features, FEATURE_TICKET_ALLOWED) == nullptr) {
    features.push_back({{"id", FEATURE_TICKET_ALLOWED},
                        {"name", "job-ticket"},
                        {"display", "Job ticket"},
                        {"kind", "boolean"},
                        {"default", true}});
  }

  for (int option = 0; option < growth.extraOptions; ++option) {
    json extra = ExtraOption(growth, option);
    if (names.features.count(extra["id"].get<int>()) != 0) {
      throw std::runtime_error("the sample model already has feature " + extra["id"].dump());
    }
    for (const json& value : extra["values"]) {
      if (names.values.count(value["id"].get<int>()) != 0) {
        throw std::runtime_error("the sample model already has value " + value["id"].dump());
      }
    }
    ListInPrintTicket(printTicket, extra["id"].get<int>());
    features.push_back(std::move(extra));
  }

  if (json* finishings = FindFeature(features, FEATURE_FINISHINGS)) {
    (*finishings)["default"] = json::array({"staple-top-left", "punch-two-holes"});
  }
  json* deviceJobs = FindFeature(features, FEATURE_DEVICE_JOBS);
  if (deviceJobs == nullptr) throw std::runtime_error("the sample model has no job list 866");
  (*deviceJobs)["default"] = StoredJobs(growth, names);
  return model;
}

json WithDscTicketForm(json model, const std::string& modelName) {
  json& productData = model.at("productData");
  productData["modelName"] = modelName;
  productData.erase("deviceModelNames");
  const json dscForm = {{"id", FEATURE_TICKET_FORM}, {"option", TICKET_FORM_DSC}};
  json& settings = model["deviceSettings"];
  if (!settings.is_array()) settings = json::array();
  for (json& entry : settings) {
    if (entry.at("id") == FEATURE_INSTALLED_OPTIONS) {
      entry.at("collection").push_back(dscForm);
      return model;
    }
  }
  settings.push_back({{"id", FEATURE_INSTALLED_OPTIONS}, {"collection", json::array({dscForm})}});
  return model;
}

}  // namespace ticketbench
