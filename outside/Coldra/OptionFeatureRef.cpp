/*
 * Reads and writes an option setting through the model state, turning the model's int into a
 * ValueId and back. Current and default reads share ReadOption, and setting by name first finds
 * the number and then goes through the ValueId overload. Without a model, reads give 5001, writes
 * return false and the capabilities are empty.
 */
#include "outside/Coldra/OptionFeatureRef.h"

#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::FeatureValue;

namespace {

bool ReadOption(coldra::detail::ModelState* pModel, const char* method, int instance, const SettingIdentifier& setting,
                bool fDefault, int mode, ValueId& value) {
  // Reset first, so a failed read leaves 5001 and not the caller's old value.
  value = ValueId();
  if (pModel == nullptr) return false;
  FeatureValue read;
  if (!pModel->Read(method, instance, setting, FEATURE_KIND_OPTION, fDefault, mode, read)) return false;
  // std::get throws if the variant holds anything but an int, so Read must deliver an option as
  // its value number.
  value = ValueId(std::get<int>(read));
  return true;
}

}  // namespace

// A failed read shows only as 5001 here; callers that must notice the failure use the overload
// returning bool.
ValueId OptionFeatureRef::GetValue() const {
  ValueId value;
  GetValue(value);
  return value;
}

bool OptionFeatureRef::GetValue(ValueId& value, int assertionMode) const {
  return ReadOption(m_pModel, "OptionFeatureRef::GetValue", m_instance.GetSettingsEnum(), m_setting, false,
                    assertionMode, value);
}

ValueId OptionFeatureRef::GetDefaultValue() const {
  ValueId value;
  GetDefaultValue(value);
  return value;
}

bool OptionFeatureRef::GetDefaultValue(ValueId& value, int assertionMode) const {
  return ReadOption(m_pModel, "OptionFeatureRef::GetDefaultValue", m_instance.GetSettingsEnum(), m_setting, true,
                    assertionMode, value);
}

bool OptionFeatureRef::SetValue(const ValueId& value, bool specified, bool locked) {
  if (m_pModel == nullptr) return false;
  // Setting the unspecified value leaves the option without a value.
  if (value.IsUnspecified())
    return m_pModel->Write("OptionFeatureRef::SetValue", m_instance.GetSettingsEnum(), m_setting, FEATURE_KIND_OPTION,
                           FeatureValue(VAL_UNSPECIFIED), false, locked);
  return m_pModel->Write("OptionFeatureRef::SetValue", m_instance.GetSettingsEnum(), m_setting, FEATURE_KIND_OPTION,
                         FeatureValue(value.GetValueEnum()), specified, locked);
}

bool OptionFeatureRef::SetValue(const CQString& valueName, bool specified, bool locked) {
  if (m_pModel == nullptr) return false;
  const int value = m_pModel->OptionValueByName(m_setting, valueName);
  // 5001 doubles as the "not found" answer, so an option cannot be made unspecified by name, only
  // through the ValueId overload.
  if (value == VAL_UNSPECIFIED) {
    CQString message;
    message.Format(u"The option has no value named \"%s\".", valueName.GetString());
    COLDRA_REPORT_ASSERTION("OptionFeatureRef::SetValue", "value of that name", message);
    return false;
  }
  return SetValue(ValueId(value), specified, locked);
}

OptionCapability OptionFeatureRef::GetOptionCapabilities() const {
  return m_pModel == nullptr ? OptionCapability() : m_pModel->GetOptionCapability(m_setting);
}
