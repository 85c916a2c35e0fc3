/*
 * Builds, copies and extends trees of setting nodes that mirror a tree of feature definitions, and
 * finds definitions or nodes by path. Nodes own their children and items but only point to their
 * definitions, so the definitions must outlive every tree made from them. Both path lookups take
 * the root feature off first and step through lists of values by the same rule, except that a node
 * lookup needs the item to exist.
 */
#include "outside/Coldra/detail/SettingsNode.h"

namespace coldra::detail {

SettingsNode* SettingsNode::FindChild(int feature) const {
  for (const auto& child : children)
    if (child->Feature() == feature) return child.get();
  return nullptr;
}

// Children are created for the whole definition tree, but lists start with no items; those are
// added by whoever fills the list.
std::unique_ptr<SettingsNode> SettingsNode::Create(const FeatureDefinition& definition) {
  auto node = std::make_unique<SettingsNode>();
  node->definition = &definition;
  for (const auto& child : definition.children) node->children.push_back(Create(*child));
  return node;
}

std::unique_ptr<SettingsNode> SettingsNode::Clone() const {
  auto copy = std::make_unique<SettingsNode>();
  copy->definition = definition;
  copy->value = value;
  copy->specified = specified;
  copy->locked = locked;
  for (const auto& child : children) copy->children.push_back(child->Clone());
  for (const auto& item : items) copy->items.push_back(item->Clone());
  return copy;
}

// Existing nodes keep their values and flags. New nodes go to the end of children, and existing
// list items are extended too.
void SettingsNode::AddMissingChildren() {
  for (const auto& childDefinition : definition->children) {
    SettingsNode* child = FindChild(childDefinition->id);
    if (child == nullptr) {
      children.push_back(Create(*childDefinition));
    } else {
      child->AddMissingChildren();
    }
  }
  for (auto& item : items) item->AddMissingChildren();
}

const FeatureDefinition* ResolveDefinition(const FeatureDefinition& root, const SettingIdentifier& fullPath) {
  const SettingIdentifier path = fullPath.WithoutRoot();
  const FeatureDefinition* definition = &root;
  for (int i = 0; i < path.GetDepth(); ++i) {
    const FeatureDefinition* child = definition->FindChild(path.GetFeatureEnum(i));
    if (child == nullptr) return nullptr;
    const bool last = i + 1 == path.GetDepth();
    // For a list L with a feature X in its items, the path L gives the list's definition, while L,
    // X or L with an index goes through the item definition.
    if (child->kind == FEATURE_KIND_LIST_OF_VALUES && (!last || path.GetItemIndex(i) != SettingIdentifier::NO_INDEX)) {
      child = child->item.get();
      if (child == nullptr) return nullptr;
    } else if (path.GetItemIndex(i) != SettingIdentifier::NO_INDEX &&
               child->kind != FEATURE_KIND_LIST_OF_VALUES) {
      return nullptr;
    }
    definition = child;
  }
  return definition;
}

// An empty path gives the root. For the path L, X without an index, item 0 is read and canonical
// receives L[0], X; if L has no items the result is null.
SettingsNode* ResolveNode(SettingsNode& root, const SettingIdentifier& fullPath, SettingIdentifier* canonical) {
  const SettingIdentifier path = fullPath.WithoutRoot();
  SettingIdentifier resolved;
  SettingsNode* node = &root;
  for (int i = 0; i < path.GetDepth(); ++i) {
    SettingsNode* child = node->FindChild(path.GetFeatureEnum(i));
    if (child == nullptr) return nullptr;
    const bool last = i + 1 == path.GetDepth();
    const int index = path.GetItemIndex(i);
    if (child->definition->kind == FEATURE_KIND_LIST_OF_VALUES && (!last || index != SettingIdentifier::NO_INDEX)) {
      const std::size_t position = index == SettingIdentifier::NO_INDEX ? 0 : static_cast<std::size_t>(index);
      // A position is used only after this check, which also rejects indices below NO_INDEX that
      // the cast would have turned into huge positions.
      if (index < SettingIdentifier::NO_INDEX || position >= child->items.size()) return nullptr;
      child = child->items[position].get();
      resolved.PushFeatureWithIndex(path.GetFeatureEnum(i), static_cast<int>(position));
    } else if (index != SettingIdentifier::NO_INDEX) {
      return nullptr;
    } else {
      resolved.PushFeature(path.GetFeatureEnum(i));
    }
    node = child;
  }
  // Written only on success, so a failed lookup leaves the caller's path unchanged.
  if (canonical != nullptr) *canonical = resolved;
  return node;
}

}  // namespace coldra::detail
