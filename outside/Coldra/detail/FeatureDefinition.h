// What a model says about one feature: its kind and its capabilities (the
// option values it offers in the model's order, integer and dimension
// ranges, string limits, resolutions), and, for collections, the features
// inside it or the definition of a list's items. Definitions form a tree
// under the root feature 2.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/detail/FeatureValue.h"

namespace coldra::detail {

struct StringLimits {
  int minCharacters = 0;
  int maxCharacters = -1;             // -1: no limit
  std::u16string allowedCharacters;   // empty: any character
};

struct FeatureDefinition {
  int id = 0;
  FeatureKind kind = FEATURE_KIND_UNKNOWN;
  bool supported = true;    // the device has it
  bool selectable = false;  // the user chooses it (second feature-list registration)
  bool required = false;    // it must always have a value

  std::vector<int> optionValues;  // options: the values offered, in the model's order
  std::optional<std::pair<int, int>> integerRange;
  std::optional<std::pair<Dimension, Dimension>> dimensionRange;
  std::optional<StringLimits> stringLimits;
  std::vector<Resolution> resolutions;

  std::vector<std::unique_ptr<FeatureDefinition>> children;  // a list of features
  std::unique_ptr<FeatureDefinition> item;                   // a list of values: its items
  FeatureDefinition* parent = nullptr;

  FeatureDefinition* FindChild(int feature) const;
  // Adds a child of the feature (kind unknown) when there is none; answers it.
  FeatureDefinition* AddChild(int feature);
  std::unique_ptr<FeatureDefinition> Clone(FeatureDefinition* newParent) const;
};

}  // namespace coldra::detail
