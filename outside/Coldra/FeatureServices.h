// FeatureServices: the settings of a data model as the code that uses them
// sees them - whether the device has a setting, typed references into the
// current settings, mass setting, events, and the media handler. It is also
// the model's DataModelObserverInterfaces.
//
// Settings are named by SettingIdentifier paths; the getters answer a
// reference that reads as unsupported when the model has no such setting.
// Between BeginMassSet and EndMassSet (which nest) the changes are gathered
// and delivered as one bundle at the last EndMassSet.
#pragma once

#include <memory>

#include "outside/Coldra/AttributeTranslatorForXml.h"
#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/ListOfFeaturesRef.h"
#include "outside/Coldra/ListOfValuesRef.h"
#include "outside/Coldra/ModelIds.h"
#include "outside/Coldra/OptionFeatureRef.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/ValueFeatureRefs.h"

class MediaHandler;

class COLDRA_API FeatureServices : public DataModelObserverInterfaces {
 public:
  explicit FeatureServices(coldra::detail::ModelState* pModel);

  // Whether the device has the setting (fCheckCapabilities false: whether
  // the model knows it at all).
  bool IsFeatureSupported(const SettingIdentifier& setting, bool fCheckCapabilities = true) const;
  // Supported, and not shut off whole by a constraint that holds now.
  bool IsSettingAvailable(const SettingIdentifier& setting, bool fCheckCapabilities = true) const;

  // The current settings; GetFeatureList is the same.
  ListOfFeaturesRef GetFeatures() const;
  ListOfFeaturesRef GetFeatureList() const { return GetFeatures(); }

  FeatureRef GetFeature(const SettingIdentifier& setting) const;
  OptionFeatureRef GetOptionFeature(const SettingIdentifier& setting) const;
  OptionFeatureRef GetOptionFeatureRef(const SettingIdentifier& setting) const { return GetOptionFeature(setting); }
  BooleanFeatureRef GetBooleanFeature(const SettingIdentifier& setting) const;
  BooleanFeatureRef GetBooleanFeatureRef(const SettingIdentifier& setting) const { return GetBooleanFeature(setting); }
  IntegerFeatureRef GetIntegerFeature(const SettingIdentifier& setting) const;
  DimensionFeatureRef GetDimensionFeature(const SettingIdentifier& setting) const;
  StringFeatureRef GetStringFeature(const SettingIdentifier& setting) const;
  BytesFeatureRef GetBytesFeature(const SettingIdentifier& setting) const;
  DateTimeFeatureRef GetDateTimeFeature(const SettingIdentifier& setting) const;
  ResolutionFeatureRef GetResolutionFeature(const SettingIdentifier& setting) const;
  ListOfFeaturesRef GetListOfFeatures(const SettingIdentifier& setting) const;
  ListOfValuesRef GetListOfValues(const SettingIdentifier& setting) const;
  ListOfValuesRef GetValueList(const SettingIdentifier& setting) const { return GetListOfValues(setting); }

  CapabilitiesNode GetCapabilitiesNode(const SettingIdentifier& setting) const;
  // The setting in the default settings that stands for a setting of the
  // current settings (items of lists are read at their first item).
  SettingIdentifier GetAppropriateFeatureForDefaults(const SettingIdentifier& setting) const;

  void BeginMassSet();
  void EndMassSet();

  // Raises an event of the data model: its observers are notified.
  void RaiseEvent(EventId event);
  // Announces a change of a setting in a settings instance, as the model
  // does when the setting changes: the observers registered for it receive
  // it (inside a mass set, with the other changes of the set, in one
  // bundle). For sources that change capabilities outside the model, and
  // for tests.
  void PostFeatureChange(SettingsInstanceId instance, const SettingIdentifier& setting, FeatureChangeId change);

  MediaHandler& GetMediaHandler() const;
  MediaHandler& GetMediaHandlerRef() const { return GetMediaHandler(); }
  // The context the model was made in (the first argument of DataModelManager).
  int GetContextKind() const;

  // Told by the tray mapping's owner after it read the stored mapping
  // again; the model's tray answers follow the mapping from then on.
  void TrayMappingsReloaded();
  // How many times TrayMappingsReloaded was called (diagnostics and tests).
  unsigned int GetTrayMappingsReloadedCount() const;

 private:
  unsigned int m_trayMappingsReloaded = 0;
};

// The feature services that a DataModelManager hands out.
class COLDRA_API DataModelFeatureServices : public FeatureServices {
 public:
  explicit DataModelFeatureServices(coldra::detail::ModelState* pModel);

  // The XML job-ticket translator of a feature set (218 print, 228 fax:
  // FeaturesParticipatingInFormatEnum), owned by the caller; null when the
  // model file lists no such set.
  std::unique_ptr<AttributeTranslatorForXml> GetQpifTranslator(int featureSet) const;
};
