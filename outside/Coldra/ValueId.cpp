/*
 * Translates between value numbers, stable names and display texts by asking the NameRegistry
 * instance; a ValueId itself keeps only the number.
 */
#include "outside/Coldra/ValueId.h"

#include <string>

#include "outside/Coldra/detail/NameRegistry.h"

using coldra::detail::NameRegistry;

// An unnamed value is shown by its number: 11349 gives "value-11349".
CQString ValueId::GetValueName() const {
  std::u16string name = NameRegistry::Instance().ValueName(m_valueEnum);
  if (!name.empty()) return CQString(name);
  CQString fallback;
  fallback.Format(u"value-%d", m_valueEnum);
  return fallback;
}

CQString ValueId::GetAsVrskString() const { return GetValueName(); }

// Falls back from display text to name, and through GetValueName to the number.
CQString ValueId::GetDisplayString() const {
  std::u16string display = NameRegistry::Instance().ValueDisplay(m_valueEnum);
  return display.empty() ? GetValueName() : CQString(display);
}

bool ValueId::DoesValueIdExist(int valueEnum) { return NameRegistry::Instance().HasValue(valueEnum); }

// The unspecified number doubles as "not found", so a name standing for that value also answers
// false.
bool ValueId::DoesValueIdExist(const CQString& name) {
  return NameRegistry::Instance().ValueByName(name.Str()) != VAL_UNSPECIFIED;
}

// pValue is written only on success.
bool ValueId::DoesValueIdExist(int feature, const CQString& name, ValueId* pValue) {
  const int value = NameRegistry::Instance().FeatureValueByName(feature, name.Str());
  if (value == VAL_UNSPECIFIED) return false;
  if (pValue != nullptr) *pValue = ValueId(value);
  return true;
}

ValueId ValueId::FromVrskString(const CQString& name) { return ValueId(NameRegistry::Instance().ValueByName(name.Str())); }

ValueId ValueId::CreateDynamicValueId(const CQString& name, const CQString& displayString) {
  return ValueId(NameRegistry::Instance().DynamicValue(name.Str(), displayString.Str()));
}
