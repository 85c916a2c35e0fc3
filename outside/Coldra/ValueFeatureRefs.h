// The typed references of the settings that hold one plain value: boolean,
// integer, dimension, string, bytes, date-time and resolution. See
// FeatureRef.h for GetValue's answer and assertion mode and SetValue's flags.
#pragma once

#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/Dimension.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/FeatureRef.h"
#include "outside/Coldra/Resolution.h"
#include "outside/Coldra/StringCapability.h"
#include "platform/WinTypes.h"

// A reference to a boolean setting. It adds no fields to FeatureRef: the class only fixes the kind
// given to the base and the C++ type of the value, as do the other classes below.
class COLDRA_API BooleanFeatureRef : public FeatureRef {
 public:
  // Default-constructs the base, so no model, setting or kind is passed to it.
  BooleanFeatureRef() = default;
  // The kind is fixed here and not checked against the setting.
  BooleanFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_BOOLEAN) {}

  // value is overwritten even when the answer is false; it then holds false.
  bool GetValue(bool& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(bool& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  // Unless told otherwise, the value is written as specified and not locked.
  bool SetValue(bool value, bool specified = true, bool locked = false);
};

// A reference to an integer setting, which can also tell the range its capabilities allow.
class COLDRA_API IntegerFeatureRef : public FeatureRef {
 public:
  IntegerFeatureRef() = default;
  IntegerFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_INTEGER) {}

  // On a false answer value is 0, not what the caller had in it.
  bool GetValue(int& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(int& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool SetValue(int value, bool specified = true, bool locked = false);
  // Use the limits only when the answer is true.
  bool GetIntegerRange(int& lower, int& upper) const;
};

// A reference to a length setting; values and limits are passed as Dimension, so callers need not
// know the stored form.
class COLDRA_API DimensionFeatureRef : public FeatureRef {
 public:
  DimensionFeatureRef() = default;
  DimensionFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance,
                      const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_DIMENSION) {}

  bool GetValue(Dimension& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(Dimension& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool SetValue(const Dimension& value, bool specified = true, bool locked = false);
  // The limits come from the setting's capabilities, not from its current value.
  bool GetDimensionRange(Dimension& lower, Dimension& upper) const;
};

// A reference to a text setting. SetValue does not itself test the text against the capabilities.
class COLDRA_API StringFeatureRef : public FeatureRef {
 public:
  StringFeatureRef() = default;
  StringFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_STRING) {}

  bool GetValue(CQString& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(CQString& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool SetValue(const CQString& value, bool specified = true, bool locked = false);
  // Returned by value, so the caller's copy does not follow later changes. Its IsAllowed tests a
  // text; for limits 2 and 4, "abc" passes the length tests and "a" fails.
  StringCapability GetStringCapabilities() const;
};

// A reference to a setting holding raw bytes, passed in and out as a ByteBuffer.
class COLDRA_API BytesFeatureRef : public FeatureRef {
 public:
  BytesFeatureRef() = default;
  BytesFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance, const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_BYTES) {}

  // On a false answer the caller's buffer is replaced by a default one.
  bool GetValue(ByteBuffer& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(ByteBuffer& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool SetValue(const ByteBuffer& value, bool specified = true, bool locked = false);
  StringCapability GetStringCapabilities() const;
};

// A reference to a date-time setting. It offers no range or capability query of its own.
class COLDRA_API DateTimeFeatureRef : public FeatureRef {
 public:
  DateTimeFeatureRef() = default;
  DateTimeFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance,
                     const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_DATE_TIME) {}

  // A UTC time.
  bool GetValue(FILETIME& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(FILETIME& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  // Pass UTC here too, as GetValue's callers take the time for UTC; no conversion is made.
  bool SetValue(const FILETIME& value, bool specified = true, bool locked = false);
};

// A reference to a resolution setting, with the list of resolutions its capabilities offer.
class COLDRA_API ResolutionFeatureRef : public FeatureRef {
 public:
  ResolutionFeatureRef() = default;
  ResolutionFeatureRef(coldra::detail::ModelState* pModel, SettingsInstanceId instance,
                       const SettingIdentifier& setting)
      : FeatureRef(pModel, instance, setting, FEATURE_KIND_RESOLUTION) {}

  bool GetValue(Resolution& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool GetDefaultValue(Resolution& value, int assertionMode = QUIET_IF_UNSUPPORTED) const;
  bool SetValue(const Resolution& value, bool specified = true, bool locked = false);
  // The list is the caller's own copy and may be changed freely.
  std::vector<Resolution> GetSupportedResolutions() const;
};
