// OptionFeatureRef: an option setting, whose value is a ValueId (5001 when
// unspecified).
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/FeatureRef.h"
#include "outside/Coldra/OptionCapability.h"
#include "outside/Coldra/ValueId.h"

class COLDRA_API OptionFeatureRef : public FeatureRef {
 public:
  OptionFeatureRef() = default;
  OptionFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_OPTION) {}

  // The value; 5001 when there is none.
  ValueId GetValue() const;
  bool GetValue(ValueId& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  ValueId GetDefaultValue() const;
  bool GetDefaultValue(ValueId& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;

  bool SetValue(const ValueId& value, bool specified = true, bool locked = false);
  // The value of that name among the option's values (its stable name or
  // its display text); false, changing nothing, when none has it.
  bool SetValue(const CQString& valueName, bool specified = true, bool locked = false);

  OptionCapability GetOptionCapabilities() const;
  OptionCapability GetCapabilities() const { return GetOptionCapabilities(); }
};
