// One setting in a settings instance (the current or the default
// settings): its value, whether it is specified and locked, and for
// collections the nodes inside it (a list of features) or its items (a list
// of values). The node's definition gives its kind and capabilities.
#pragma once

#include <memory>
#include <vector>

#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/detail/FeatureDefinition.h"
#include "outside/Coldra/detail/FeatureValue.h"

namespace coldra::detail {

struct SettingsNode {
  const FeatureDefinition* definition = nullptr;
  FeatureValue value;
  bool specified = false;
  bool locked = false;
  std::vector<std::unique_ptr<SettingsNode>> children;  // list of features, in definition order
  std::vector<std::unique_ptr<SettingsNode>> items;     // list of values

  int Feature() const { return definition->id; }
  SettingsNode* FindChild(int feature) const;

  static std::unique_ptr<SettingsNode> Create(const FeatureDefinition& definition);
  std::unique_ptr<SettingsNode> Clone() const;
  // Adds nodes for definitions added since the node was made (recursively).
  void AddMissingChildren();
};

// The definition at a path below the root definition, or null. Item indices
// are not needed: a list's element leads to its item definition when more
// elements follow or an index is given.
const FeatureDefinition* ResolveDefinition(const FeatureDefinition& root, const SettingIdentifier& path);
// The node at a path below the root node, or null. A list followed by more
// elements without an index is read at item 0. canonical, when given,
// receives the path with the item index of every list on the way.
SettingsNode* ResolveNode(SettingsNode& root, const SettingIdentifier& path, SettingIdentifier* canonical = nullptr);

}  // namespace coldra::detail
