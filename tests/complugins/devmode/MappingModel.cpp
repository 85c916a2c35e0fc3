/*
 * Builds a small JSON data model for the devmode mapping tests and wires a recording devmode
 * access to a feature manager that takes part in that model. MappingModelText writes the JSON,
 * MakeMappingModel loads it, and MappedDevmode::Populate lets the manager fill it from the test
 * devmode. Values that reach the devmode through RecordingAccess are logged and then passed on, so
 * a test can check both the log and the devmode itself. A model has to be populated before its
 * tray changes are tested, because Populate uses up the manager's single tray notification.
 */
#include "tests/complugins/devmode/MappingModel.h"

#include <algorithm>

#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/FeatureServices.h"

namespace devmodetest {

// The text is put together in pieces. This first one leaves the features array open after 311, so
// that each optional feature can add itself with a leading comma before the array is closed
// further down.
std::string MappingModelText(const MappingModelOptions& options) {
  std::string text = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 43, "name": "copies-supported", "kind": "integer", "range": [1, 999], "default": 1 },
      { "id": 46, "name": "sides", "kind": "option",
        "values": [ { "id": 5420, "name": "one-sided" }, { "id": 5421, "name": "two-sided-long-edge" },
                    { "id": 5422, "name": "two-sided-short-edge" } ],
        "default": "one-sided" },
      { "id": 210, "name": "media-col", "kind": "list-of-features",
        "features": [
          { "id": 168, "name": "media-size", "kind": "option",
            "values": [ { "id": 6430 }, { "id": 6436 }, { "id": 6431 }, { "id": 6560, "name": "a4-plus" },
                        { "id": 6561, "name": "size-118" }, { "id": 6562, "name": "size-119" },
                        { "id": 6563, "name": "named-form" }, { "id": 6732, "name": "kept-size" } ],
            "default": 6436 },
          { "id": 164, "name": "media-custom-size", "kind": "list-of-features",
            "features": [
              { "id": 172, "name": "x-dimension", "kind": "dimension", "range": [500, 6000] },
              { "id": 173, "name": "y-dimension", "kind": "dimension", "range": [500, 12000] }
            ] },
          { "id": 193, "name": "media-source", "kind": "option",
            "values": [ { "id": 7165, "name": "auto-select" }, { "id": 7147, "name": "tray-1" },
                        { "id": 7123, "name": "tray-2" }, { "id": 7149, "name": "tray-3" } ],
            "default": "auto-select" }
        ],
        "default": { "media-custom-size": { "x-dimension": 2100, "y-dimension": 2970 } } },
      { "id": 477, "name": "effective-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 478, "name": "document-media", "kind": "list-of-features", "features": [ { "copyOf": [210] } ] },
      { "id": 216, "name": "booklet", "kind": "boolean", "default": false },
      { "id": 219, "name": "sheet-size-rule", "kind": "option",
        "values": [ { "id": 7260, "name": "sheet-size-booklet" }, { "id": 7261, "name": "sheet-size-as-document" } ],
        "default": "sheet-size-booklet" },
      { "id": 311, "name": "edge-to-edge", "kind": "option",
        "values": [ { "id": 8010, "name": "standard-margins" }, { "id": 8011, "name": "no-margins" } ],
        "default": "standard-margins" })json";
  // The default is pasted in as raw JSON, so it has to be a valid literal such as true or false,
  // without extra quotes. A null pointer leaves 247 out of the model.
  if (options.colorDefault != nullptr) {
    text += R"json(,
      { "id": 247, "name": "color-print", "kind": "boolean", "default": )json";
    text += options.colorDefault;
    text += " }";
  }
  if (options.fWithFeature201) {
    text += R"json(,
      { "id": 201, "name": "tray-by-finisher", "kind": "option",
        "values": [ { "id": 7300, "name": "tray-by-finisher-on" } ], "default": "tray-by-finisher-on" })json";
  }
  // Closes the features array, then adds the lookup lists. Their entries refer back to the
  // features above: page sizes by value id, trays by value name. Tray-3 is a value of 193 but has
  // no entry here, which gives the tests a tray without a bin.
  text += R"json(
    ],
    "pageSizes": [
      { "id": 6560, "name": "a4-plus", "type": "standard", "width": 2100, "length": 2970, "msId": 9,
        "formName": "A4 Plus" },
      { "id": 6561, "name": "size-118", "type": "standard", "width": 2000, "length": 3000, "msId": 118,
        "formName": "Size 118" },
      { "id": 6562, "name": "size-119", "type": "standard", "width": 2200, "length": 3200, "msId": 119,
        "formName": "Size 119" },
      { "id": 6563, "name": "named-form", "type": "standard", "width": 1900, "length": 2900, "msId": 0,
        "formName": "Named Form" },
      { "id": 6732, "name": "kept-size", "type": "custom", "width": 1000, "length": 1500, "msId": 0 }
    ],
    "trays": [
      { "value": "auto-select", "bin": 15, "name": "Automatically select" },
      { "value": "tray-1", "bin": 1, "name": "Tray 1" },
      { "value": "tray-2", "bin": 2, "name": "Tray 2" }
    ]
  }
})json";
  return text;
}

std::unique_ptr<DataModelManager> MakeMappingModel(const MappingModelOptions& options) {
  auto model =
      std::make_unique<DataModelManager>(DataModelDefinition::LoadFromText(MappingModelText(options), u"mapping-model"));
  model->SetStrictObserverChecks(true);
  return model;
}

// Logs before forwarding, so the entry exists even if the base class throws. The flag is not
// logged: the stored value may be an MS value or a value enum, depending on the caller.
void RecordingAccess::SetMsFeatureValue(DWORD dwFeature, DWORD dwValue, bool fAsValueEnum) {
  writes.emplace_back(dwFeature, dwValue);
  MsDevmodeUsingReverseEngineering::SetMsFeatureValue(dwFeature, dwValue, fAsValueEnum);
}

// Writes of 43, 210 and 43 again give 43, 210.
std::vector<DWORD> RecordingAccess::WrittenFeatures() const {
  std::vector<DWORD> features;
  for (const auto& [feature, value] : writes)
    if (std::find(features.begin(), features.end(), feature) == features.end()) features.push_back(feature);
  return features;
}

// A result of 0 can also mean that 0 was written; WasWritten tells the two apart.
DWORD RecordingAccess::LastWritten(DWORD dwFeature) const {
  DWORD last = 0;
  for (const auto& [feature, value] : writes)
    if (feature == dwFeature) last = value;
  return last;
}

bool RecordingAccess::WasWritten(DWORD dwFeature) const {
  return std::any_of(writes.begin(), writes.end(), [&](const auto& write) { return write.first == dwFeature; });
}

// Members are built in the order the header declares them, and the later ones take the earlier
// ones as arguments, so the declarations must not be reordered.
MappedDevmode::MappedDevmode(ULONGLONG capabilities)
    : printer(capabilities),
      devmode((capabilities & 0x200) != 0 ? CoreLayout::PostScript : CoreLayout::Unidrv),
      qdm(devmode.Get()),
      access(printer.Handle(), devmode.Get()),
      manager(printer.Handle(), access, qdm) {}

void MappedDevmode::Populate(DataModelManager& model) {
  model.PopulateFromSourceData({&manager}, true);
  // The manager's one tray notification is spent here, so that the tests'
  // own tray changes stay.
  model.GetFeatureServices().PostFeatureChange(SettingsInstanceId(MsFeatureManager::SETTINGS_CURRENT),
                                               SettingIdentifier(210, 193),
                                               FeatureChangeId(MsFeatureManager::FEATURE_CHANGE_VALUE_KIND));
}

// Each call makes a new model but uses the same manager and access object. Nothing here empties
// the write log, so entries from an earlier model stay in it.
std::unique_ptr<DataModelManager> MappedDevmode::MakePopulatedModel(const MappingModelOptions& options) {
  auto model = MakeMappingModel(options);
  Populate(*model);
  return model;
}

}  // namespace devmodetest
