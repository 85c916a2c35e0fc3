/*
 * Reaches the items of a list setting by position and adds or removes them through the ModelState.
 * Item references are built from the list's path with an index on its last feature, in the same
 * model and settings instance. Creating an item appends it first and then answers a reference to
 * the position the model gave it.
 */
#include "outside/Coldra/ListOfValuesRef.h"

#include "outside/Coldra/detail/ModelState.h"

// Replaces the last feature by the same feature with an index: item 2 of the list [210, 168] is
// 168 with index 2 inside [210]. The path names a position and not a particular item, and the
// index is not compared with the number of items.
SettingIdentifier ListOfValuesRef::ItemPath(unsigned int index) const {
  SettingIdentifier path = m_setting.GetParent();
  path.PushFeatureWithIndex(m_setting.GetLeafFeatureEnum(), static_cast<int>(index));
  return path;
}

unsigned int ListOfValuesRef::GetNumItems() const {
  return m_pModel == nullptr ? 0 : m_pModel->ItemCount(m_instance.GetSettingsEnum(), m_setting);
}

FeatureKind ListOfValuesRef::GetReferenceType() const {
  if (m_pModel == nullptr) return FEATURE_KIND_UNKNOWN;
  // Held until the kind has been read, because the definition is reached through a pointer into
  // the model.
  std::lock_guard guard(m_pModel->Lock());
  const coldra::detail::FeatureDefinition* definition = m_pModel->FindDefinition(m_setting);
  // An undeclared list and one whose item has no definition yet both answer unknown.
  if (definition == nullptr || !definition->item) return FEATURE_KIND_UNKNOWN;
  return definition->item->kind;
}

OptionFeatureRef ListOfValuesRef::GetOptionFeature(unsigned int index) const {
  return OptionFeatureRef(m_pModel, m_instance, ItemPath(index));
}
ListOfFeaturesRef ListOfValuesRef::GetListOfFeatures(unsigned int index) const {
  return ListOfFeaturesRef(m_pModel, m_instance, ItemPath(index));
}

unsigned int ListOfValuesRef::AppendItem(FeatureKind kind) {
  if (m_pModel == nullptr) return 0;
  const int index =
      m_pModel->AppendItem("ListOfValuesRef::CreateItem", m_instance.GetSettingsEnum(), m_setting, kind);
  // A failed append was reported; the answer then names no item.
  return index < 0 ? static_cast<unsigned int>(-1) : static_cast<unsigned int>(index);
}

OptionFeatureRef ListOfValuesRef::CreateOptionFeature() {
  // The largest unsigned value marks a failed append; it becomes an empty reference instead of a
  // path with a meaningless index.
  const unsigned int index = AppendItem(FEATURE_KIND_OPTION);
  return index == static_cast<unsigned int>(-1) ? OptionFeatureRef() : GetOptionFeature(index);
}

ListOfFeaturesRef ListOfValuesRef::CreateListOfFeatures() {
  const unsigned int index = AppendItem(FEATURE_KIND_LIST_OF_FEATURES);
  return index == static_cast<unsigned int>(-1) ? ListOfFeaturesRef() : GetListOfFeatures(index);
}

bool ListOfValuesRef::DeleteItem(unsigned int index) {
  return m_pModel != nullptr && m_pModel->DeleteItem(m_instance.GetSettingsEnum(), m_setting, index);
}
