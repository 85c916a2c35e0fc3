// The settings trees at the start and during population: the file's
// defaults, the announcement of the whole model to the sources' observers,
// the current settings made from the defaults, and their validation.
#include <algorithm>

#include "outside/Coldra/detail/ModelState.h"

namespace coldra::detail {

// Each assignment is walked down its path from the root of m_defaults, and the value lands on the
// node reached at the end. List items that the path names by index are created on the way, so a
// list ends up as long as the highest index used requires.
void ModelState::ApplyDefaults() {
  for (const DefaultAssignment& assignment : m_definition->defaults) {
    const SettingIdentifier& setting = assignment.setting;
    SettingsNode* node = m_defaults.get();
    for (int i = 0; i < setting.GetDepth() && node != nullptr; ++i) {
      SettingsNode* child = node->FindChild(setting.GetFeatureEnum(i));
      if (child == nullptr) {
        node = nullptr;
        break;
      }
      const int index = setting.GetItemIndex(i);
      if (index != SettingIdentifier::NO_INDEX && child->definition->item) {
        // Filling every gap keeps an item's position equal to its index: index 2 on an empty list
        // creates items 0, 1 and 2.
        while (child->items.size() <= static_cast<std::size_t>(index))
          child->items.push_back(SettingsNode::Create(*child->definition->item));
        child->specified = true;
        child = child->items[static_cast<std::size_t>(index)].get();
      }
      node = child;
    }
    if (node == nullptr) continue;  // the loader checked every path
    node->value = assignment.value;
    node->specified = true;
    MarkAncestorsSpecified(*m_defaults, setting);
  }
}

// The path is taken by value, so siblings do not see each other's elements. An unsupported feature
// posts nothing itself, but the features below it are still visited.
void ModelState::PostDefinitionTree(const FeatureDefinition& definition, SettingIdentifier path) {
  for (const auto& child : definition.children) {
    SettingIdentifier childPath = path;
    if (!childPath.PushFeature(child->id)) continue;
    if (child->supported) {
      PostChange(SETTINGS_INSTANCE_CAPABILITIES, childPath, FEATURE_CHANGE_SUPPORT);
      PostChange(SETTINGS_INSTANCE_CAPABILITIES, childPath, FEATURE_CHANGE_VALUE);
    }
    // A list of values keeps its features in the item definition, so they are announced under the
    // list's own path, without an item index.
    const FeatureDefinition& inner = child->item ? *child->item : *child;
    PostDefinitionTree(inner, childPath);
  }
}

// Unlike the definition walk, this one has real items, so features inside a list are posted once
// per item with that item's index. An item node itself is not announced, only the list and what
// lies inside the item.
void ModelState::PostSpecifiedNodes(const SettingsNode& node, SettingIdentifier path) {
  for (const auto& child : node.children) {
    SettingIdentifier childPath = path;
    if (!childPath.PushFeature(child->Feature())) continue;
    if (child->specified) PostChange(SETTINGS_INSTANCE_DEFAULTS, childPath, FEATURE_CHANGE_VALUE);
    if (child->definition->kind == FEATURE_KIND_LIST_OF_VALUES) {
      for (std::size_t i = 0; i < child->items.size(); ++i) {
        SettingIdentifier itemPath = path;
        itemPath.PushFeatureWithIndex(child->Feature(), static_cast<int>(i));
        PostSpecifiedNodes(*child->items[i], itemPath);
      }
    } else {
      PostSpecifiedNodes(*child, childPath);
    }
  }
}

void ModelState::PostWholeModel() {
  Operation operation(*this);
  // Capabilities are posted ahead of the defaults, and delivery keeps that order.
  PostDefinitionTree(*m_root, SettingIdentifier());
  PostSpecifiedNodes(*m_defaults, SettingIdentifier());
}

void ModelState::RebuildCurrentFromDefaults() {
  Operation operation(*this);
  SyncTrees();
  // The clone is deep, so later edits of the current settings leave the defaults alone. The whole
  // tree is replaced: node pointers taken from the old m_current must not be kept across this
  // call.
  m_current = m_defaults->Clone();
}

void ModelState::ValidateNode(SettingsNode& node, const SettingIdentifier& path) {
  for (auto& child : node.children) {
    SettingIdentifier childPath = path;
    if (!childPath.PushFeature(child->Feature())) continue;
    const FeatureDefinition& definition = *child->definition;
    // This skips the whole subtree, so options below an unsupported feature keep whatever value
    // they have.
    if (!definition.supported) continue;
    if (definition.kind == FEATURE_KIND_OPTION && !definition.optionValues.empty()) {
      const int* current = std::get_if<int>(&child->value);
      const auto& offered = definition.optionValues;
      // A value counts only if it is specified, holds an int and is among the offered ones; get_if
      // gives null for any other alternative.
      const bool valid = child->specified && current != nullptr &&
                         std::find(offered.begin(), offered.end(), *current) != offered.end();
      if (!valid) {
        SettingsNode* defaultNode = ResolveNode(*m_defaults, childPath);
        const int* defaultValue = defaultNode != nullptr && defaultNode->specified
                                      ? std::get_if<int>(&defaultNode->value)
                                      : nullptr;
        // With 3 and 5 offered and a current value of 7, a default of 5 gives 5, while a default
        // of 9 or none gives 3, the first offered. The emptiness check above is what makes front()
        // valid.
        const int chosen = defaultValue != nullptr &&
                                   std::find(offered.begin(), offered.end(), *defaultValue) != offered.end()
                               ? *defaultValue
                               : offered.front();
        child->value = chosen;
        child->specified = true;
        PostChange(SETTINGS_INSTANCE_CURRENT, childPath, FEATURE_CHANGE_VALUE);
      }
    }
    // Only lists of features are entered; the items of a list of values are not validated here.
    if (definition.kind == FEATURE_KIND_LIST_OF_FEATURES) ValidateNode(*child, childPath);
  }
}

void ModelState::ValidateCurrentSettings() {
  Operation operation(*this);
  ValidateNode(*m_current, SettingIdentifier());
}

}  // namespace coldra::detail
