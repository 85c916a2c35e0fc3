// ListOfValuesRef: a list setting whose items are all of one kind (options,
// such as the finishing selections, or feature lists, such as the trays).
// Items are reached by position; each item is a reference of its own.
#pragma once

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/FeatureRef.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "outside/Coldra/OptionFeatureRef.h"

class COLDRA_API ListOfValuesRef : public FeatureRef {
 public:
  ListOfValuesRef() = default;
  ListOfValuesRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_LIST_OF_VALUES) {}

  unsigned int GetNumItems() const;
  // The kind of the items (FEATURE_KIND_LIST_OF_FEATURES = 1 for lists of
  // feature lists).
  FeatureKind GetReferenceType() const;

  OptionFeatureRef GetOptionFeature(unsigned int index) const;
  ListOfFeaturesRef GetListOfFeatures(unsigned int index) const;

  // Appends a new, unspecified item and answers it.
  OptionFeatureRef CreateOptionFeature();
  ListOfFeaturesRef CreateListOfFeatures();
  // Removes the item at the position; false when there is none.
  bool DeleteItem(unsigned int index);

 private:
  SettingIdentifier ItemPath(unsigned int index) const;
  unsigned int AppendItem(FeatureKind kind);
};
