// FeatureRef: a reference to one setting of one settings instance (current
// or default settings) of a data model. References are small values: they
// name the setting by its path and look it up at each call, so they stay
// usable while the model lives, and answer "unsupported" for a setting that
// the model does not have.
//
// The typed references (OptionFeatureRef, IntegerFeatureRef, ...) read and
// write the value. GetValue answers whether there is a value (false for an
// unspecified or unsupported setting) and takes an assertion mode for the
// unsupported case (ASSERT_IF_UNSUPPORTED 1 reports a failed assertion,
// QUIET_IF_UNSUPPORTED 4 does not). A reference of the default settings
// reads and writes defaults; GetDefaultValue always reads the default.
// SetValue's two flags are (specified, locked): a locked ("firmly set")
// value is one that the user or the job fixed.
#pragma once

#include "outside/Coldra/CapabilitiesNode.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/FeatureId.h"
#include "outside/Coldra/ModelIds.h"
#include "outside/Coldra/SettingIdentifier.h"

namespace coldra::detail {
class ModelState;
}

class COLDRA_API FeatureRef {
 public:
  FeatureRef() = default;
  FeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting,
             FeatureKind kind = FEATURE_KIND_UNKNOWN)
      : m_pModel(pModel), m_instance(instance), m_setting(setting.WithoutRoot()), m_kind(kind) {}

  // The model has the setting (supported or not) and it is of the
  // reference's kind.
  bool IsValid() const;
  // The device has the setting.
  bool IsSupported() const;
  FeatureKind GetKind() const;

  SettingsInstanceId GetSettingsInstanceId() const { return m_instance; }

  bool IsSpecified() const;
  bool IsLocked() const;
  // Marks the setting specified or not (and locked or not); for a
  // collection, marking it specified marks the collections around it too.
  bool SetIsSpecified(bool specified, bool locked);

  CapabilitiesNode GetCapabilitiesNode() const { return CapabilitiesNode(m_pModel, m_setting); }

 protected:
  coldra::detail::ModelState* m_pModel = nullptr;
  SettingsInstanceId m_instance;
  SettingIdentifier m_setting;
  FeatureKind m_kind = FEATURE_KIND_UNKNOWN;
};
