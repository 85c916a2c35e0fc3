/*
 * Searches, grows and deep-copies the tree of feature definitions, in which a node owns its
 * children and item while parent is a plain back pointer that AddChild and Clone keep in step.
 */
#include "outside/Coldra/detail/FeatureDefinition.h"

namespace coldra::detail {

FeatureDefinition* FeatureDefinition::FindChild(int feature) const {
  for (const auto& child : children)
    if (child->id == feature) return child.get();
  return nullptr;
}

FeatureDefinition* FeatureDefinition::AddChild(int feature) {
  if (FeatureDefinition* existing = FindChild(feature)) return existing;
  // A kind that was already set stays as it is; an unknown one turns into a list of features.
  if (kind == FEATURE_KIND_UNKNOWN) kind = FEATURE_KIND_LIST_OF_FEATURES;
  auto child = std::make_unique<FeatureDefinition>();
  child->id = feature;
  child->parent = this;
  children.push_back(std::move(child));
  return children.back().get();
}

std::unique_ptr<FeatureDefinition> FeatureDefinition::Clone(FeatureDefinition* newParent) const {
  auto copy = std::make_unique<FeatureDefinition>();
  copy->id = id;
  copy->kind = kind;
  copy->supported = supported;
  copy->selectable = selectable;
  copy->required = required;
  copy->optionValues = optionValues;
  copy->integerRange = integerRange;
  copy->dimensionRange = dimensionRange;
  copy->stringLimits = stringLimits;
  copy->resolutions = resolutions;
  // This sets the back pointer and nothing more; the caller must put the copy into newParent
  // itself.
  copy->parent = newParent;
  for (const auto& child : children) copy->children.push_back(child->Clone(copy.get()));
  if (item) copy->item = item->Clone(copy.get());
  return copy;
}

}  // namespace coldra::detail
