/*
 * Walks a list's entries and hands each one, with the identifier of its setting, to a per-entry
 * helper that switches on the entry's type and calls the matching typed feature of the model. In
 * one direction the list is the source and stays untouched; in the other the model is the source
 * and the list is rewritten in place. Both walks go over a copy of the entries and open a
 * collection into a local list, whose inner entries pair the collection's id with their own. A
 * caller that wants settled values back applies the list first, lets the model settle, then writes
 * back.
 */
#include "complugins/ostrel/DevmodeSettingsTransfer.h"

#include <vector>

#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Coldra/FeatureServices.h"

namespace {

using Type = AttributeBytesValueType;

// One entry's value written into the model's setting.
void ApplyEntry(const AttributeBytesIndexedList& list, const AttributeBytesFormat::Entry& entry,
                const SettingIdentifier& setting, FeatureServices& services) {
  // The support check comes before any typed feature is asked for, so an entry unknown to this
  // model is skipped without reaching the getters below.
  if (!services.IsFeatureSupported(setting, false)) return;
  const bool fSpecified = (entry.flags & AttributeBytesFormat::FLAG_SPECIFIED) != 0;
  const AttributeBytesFeatureId id = entry.featureId;
  switch (static_cast<Type>(entry.type)) {
    case Type::Option: {
      OptionFeatureRef feature = services.GetOptionFeature(setting);
      if (fSpecified) {
        feature.SetValue(ValueId(static_cast<int>(list.GetOptionValue(id))), true, false);
      } else {
        // An unspecified option only loses its specified mark and the list's value is not passed
        // on. The other types pass their value along even when unspecified, with fSpecified
        // telling the model how to take it.
        feature.SetIsSpecified(false, false);
      }
      break;
    }
    case Type::Boolean:
      services.GetBooleanFeature(setting).SetValue(list.GetBooleanValue(id), fSpecified, false);
      break;
    case Type::Integer:
      services.GetIntegerFeature(setting).SetValue(static_cast<int>(list.GetIntegerValue(id)), fSpecified, false);
      break;
    case Type::String:
      services.GetStringFeature(setting).SetValue(list.GetStringValue(id), fSpecified, false);
      break;
    case Type::Dimension:
      services.GetDimensionFeature(setting).SetValue(list.GetDimensionValue(id), fSpecified, false);
      break;
    default:
      break;
  }
}

// The model's value of a setting into the list's entry; true when the
// entry's bytes changed.
bool WriteEntry(FeatureServices& services, const SettingIdentifier& setting, const AttributeBytesFormat::Entry& entry,
                AttributeBytesIndexedList& list) {
  if (!services.IsFeatureSupported(setting, false)) return false;
  // The setters below run even when the value is the same, so a change is found by comparing the
  // list's whole state before and after. Rewriting an equal value therefore returns false.
  const ByteBuffer before = list.GetAttributeBytesIndexedListState();
  const AttributeBytesFeatureId id = entry.featureId;
  switch (static_cast<Type>(entry.type)) {
    case Type::Option: {
      const OptionFeatureRef feature = services.GetOptionFeature(setting);
      ValueId value;
      const bool fSpecified = feature.GetValue(value) && feature.IsSpecified();
      // When the model has no specified value, the entry gets its own old value back with the
      // specified mark off. An entry holding 5 whose option is unspecified in the model keeps 5 as
      // an unspecified value. The cases below follow the same pattern, but take GetValue's result
      // alone as the specified mark.
      list.SetOptionValue(id, fSpecified ? value.GetValueEnum() : list.GetOptionValue(id), CQString(), fSpecified);
      break;
    }
    case Type::Boolean: {
      bool value = false;
      const bool fSpecified = services.GetBooleanFeature(setting).GetValue(value);
      list.SetBooleanValue(id, fSpecified ? value : list.GetBooleanValue(id), fSpecified);
      break;
    }
    case Type::Integer: {
      int value = 0;
      const bool fSpecified = services.GetIntegerFeature(setting).GetValue(value);
      list.SetIntegerValue(id, fSpecified ? value : list.GetIntegerValue(id), fSpecified);
      break;
    }
    case Type::String: {
      CQString value;
      const bool fSpecified = services.GetStringFeature(setting).GetValue(value);
      list.SetStringValue(id, fSpecified ? value : list.GetStringValue(id), fSpecified);
      break;
    }
    case Type::Dimension: {
      Dimension value;
      const bool fSpecified = services.GetDimensionFeature(setting).GetValue(value);
      list.SetDimensionValue(id, fSpecified ? value : list.GetDimensionValue(id), fSpecified);
      break;
    }
    default:
      return false;
  }
  return !(list.GetAttributeBytesIndexedListState() == before);
}

// The list's entries, copied: writing an entry may move the others.
std::vector<AttributeBytesFormat::Entry> EntriesOf(const AttributeBytesIndexedList& list) {
  return std::vector<AttributeBytesFormat::Entry>(list.begin(), list.end());
}

SettingIdentifier SettingOf(AttributeBytesFeatureId feature) { return SettingIdentifier(static_cast<int>(feature)); }

SettingIdentifier SettingOf(AttributeBytesFeatureId collection, AttributeBytesFeatureId feature) {
  return SettingIdentifier(static_cast<int>(collection), static_cast<int>(feature));
}

}  // namespace

void ApplyDevmodeSettingsToModel(const AttributeBytesIndexedList& list, FeatureServices& featureServices) {
  featureServices.BeginMassSet();
  for (const AttributeBytesFormat::Entry& entry : EntriesOf(list)) {
    if (static_cast<Type>(entry.type) != Type::Collection) {
      ApplyEntry(list, entry, SettingOf(entry.featureId), featureServices);
      continue;
    }
    AttributeBytesIndexedList nested;
    if (!list.GetCollection(entry.featureId, nested)) continue;
    for (const AttributeBytesFormat::Entry& inner : EntriesOf(nested)) {
      // Inner values are read from nested, since the inner ids belong to that list. An inner entry
      // that is itself a collection ends in ApplyEntry's default case and is left alone.
      ApplyEntry(nested, inner, SettingOf(entry.featureId, inner.featureId), featureServices);
    }
  }
  featureServices.EndMassSet();
}

bool WriteModelSettingsToDevmodeList(FeatureServices& featureServices, AttributeBytesIndexedList& list) {
  bool fChanged = false;
  for (const AttributeBytesFormat::Entry& entry : EntriesOf(list)) {
    if (static_cast<Type>(entry.type) != Type::Collection) {
      // WriteEntry must stand left of the ||. The other way round, the first change would
      // short-circuit the call and later entries would never be written.
      fChanged = WriteEntry(featureServices, SettingOf(entry.featureId), entry, list) || fChanged;
      continue;
    }
    AttributeBytesIndexedList nested;
    if (!list.GetCollection(entry.featureId, nested)) continue;
    bool fNestedChanged = false;
    for (const AttributeBytesFormat::Entry& inner : EntriesOf(nested)) {
      fNestedChanged = WriteEntry(featureServices, SettingOf(entry.featureId, inner.featureId), inner, nested) ||
                       fNestedChanged;
    }
    // The inner writes have changed only the local list, so they are lost unless SetCollection
    // stores it. An unchanged collection is not stored again, and a stored one keeps the specified
    // mark it had.
    if (fNestedChanged) {
      list.SetCollection(entry.featureId, nested, (entry.flags & AttributeBytesFormat::FLAG_SPECIFIED) != 0);
      fChanged = true;
    }
  }
  return fChanged;
}
