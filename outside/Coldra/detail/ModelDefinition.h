// A printer model's data model as its model file gives it: the definition
// tree, the default values, and the media, finisher and other data. Loaded
// once and shared; every DataModelManager copies what it changes.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/FinisherDatabase.h"
#include "outside/Coldra/PageSizeDictionaryEntry.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/detail/FeatureDefinition.h"
#include "outside/Coldra/detail/FeatureValue.h"

namespace coldra::detail {

// One default value: the setting (with the item index of every list on the
// way, so that list items are made as needed) and its value.
struct DefaultAssignment {
  SettingIdentifier setting;
  FeatureValue value;
};

struct TrayDefinition {
  int value = 0;
  int msBinId = 0;
  std::u16string name;
  int mediaType = 5001;
};

struct ModelDefinition {
  std::u16string sourceName;
  std::unique_ptr<FeatureDefinition> root;
  std::vector<DefaultAssignment> defaults;
  std::vector<PageSizeDictionaryEntry> pageSizes;  // the model's sizes besides the standard ones
  std::vector<TrayDefinition> trays;
  std::vector<int> trayMediaTypeValues;  // values that name a tray by its media type
  std::vector<std::pair<int, Resolution>> resolutionValues;
  std::optional<std::array<Dimension, 4>> defaultMargins;  // left, top, right, bottom
  std::vector<FinisherDBEntry> finishers;
  std::vector<FinisherDBPunchEntry> punchers;
  bool cbrConfigured = false;
  // The settings each job-ticket feature set exports, by set number, in the
  // file's order (DataModelFeatureServices::GetQpifTranslator).
  std::map<int, std::vector<SettingIdentifier>> ticketFeatureSets;
};

}  // namespace coldra::detail
