/*
 * Carries out the typed reads and writes of plain-value settings on top of the model's Read and
 * Write. The GetValue and GetDefaultValue methods go through ReadInto, directly or by way of
 * ReadAs, and differ only in the flag that asks for the default. The SetValue methods wrap the
 * value in the FeatureValue variant and go through WriteAs. Ranges, string capabilities and
 * supported resolutions take another path, through the capabilities node. The type put into the
 * variant must be the one the matching read asks for, so change both together.
 */
#include "outside/Coldra/ValueFeatureRefs.h"

#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::DateTimeValue;
using coldra::detail::DimensionValue;
using coldra::detail::FeatureValue;
using coldra::detail::ModelState;

namespace {

// Reads the setting's stored value (of the variant's type Stored) into the
// caller's value through convert; the value is reset first, so it holds
// reset when there is none.
template <typename Stored, typename Out, typename Convert>
bool ReadInto(ModelState* pModel, const char* method, SettingsInstanceId instance, const SettingIdentifier& setting,
              FeatureKind kind, bool fDefault, int mode, Out& value, const Out& reset, Convert convert) {
  value = reset;
  // Without a model there is nothing to read; the caller gets false and the reset value.
  if (pModel == nullptr) return false;
  FeatureValue read;
  // The mode is only handed on; how a refused read is reported is decided by the model.
  if (!pModel->Read(method, instance.GetSettingsEnum(), setting, kind, fDefault, mode, read)) return false;
  // get_if gives null when the variant holds another type, so a mismatch answers false instead of
  // throwing.
  const Stored* stored = std::get_if<Stored>(&read);
  if (stored == nullptr) return false;
  value = convert(*stored);
  return true;
}

// Serves types that can be built straight from the stored one, such as CQString from
// std::u16string. The caller names Stored; Out is deduced from both value and reset, so the two
// must have the same type, for example an int with 0.
template <typename Stored, typename Out>
bool ReadAs(ModelState* pModel, const char* method, SettingsInstanceId instance, const SettingIdentifier& setting,
            FeatureKind kind, bool fDefault, int mode, Out& value, const Out& reset) {
  return ReadInto<Stored>(pModel, method, instance, setting, kind, fDefault, mode, value, reset,
                          [](const Stored& stored) { return Out(stored); });
}

// The null test comes first, so without a model nothing is written and the answer is false.
// Otherwise the answer is that of the model's Write.
bool WriteAs(ModelState* pModel, const char* method, SettingsInstanceId instance, const SettingIdentifier& setting,
             FeatureKind kind, const FeatureValue& value, bool specified, bool locked) {
  return pModel != nullptr &&
         pModel->Write(method, instance.GetSettingsEnum(), setting, kind, value, specified, locked);
}

// The variant holds lengths and times inside structs of their own; this and TimeOf take out the
// plain value for ReadInto.
Dimension LengthOf(const DimensionValue& stored) { return stored.length; }
FILETIME TimeOf(const DateTimeValue& stored) { return stored.time; }
// The byte count is narrowed to a DWORD. An empty vector gives a count of 0, and its data pointer
// may then be null.
ByteBuffer BytesOf(const std::vector<BYTE>& stored) {
  return ByteBuffer(stored.data(), static_cast<DWORD>(stored.size()));
}

}  // namespace

// --- BooleanFeatureRef

bool BooleanFeatureRef::GetValue(bool& value, int assertionMode) const {
  // value is false both for a stored false and for a failed read; only the returned answer tells
  // them apart.
  return ReadAs<bool>(m_pModel, "BooleanFeatureRef::GetValue", m_instance, m_setting, FEATURE_KIND_BOOLEAN, false,
                      assertionMode, value, false);
}

// The flag true asks the model for the default; instance and setting stay the same as in GetValue.
bool BooleanFeatureRef::GetDefaultValue(bool& value, int assertionMode) const {
  return ReadAs<bool>(m_pModel, "BooleanFeatureRef::GetDefaultValue", m_instance, m_setting, FEATURE_KIND_BOOLEAN,
                      true, assertionMode, value, false);
}

// The variant is given a bool, the type that ReadAs<bool> looks for.
bool BooleanFeatureRef::SetValue(bool value, bool specified, bool locked) {
  return WriteAs(m_pModel, "BooleanFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_BOOLEAN,
                 FeatureValue(value), specified, locked);
}

// --- IntegerFeatureRef

bool IntegerFeatureRef::GetValue(int& value, int assertionMode) const {
  // After a failed read value is 0, which can also be a genuine setting, so test the answer first.
  return ReadAs<int>(m_pModel, "IntegerFeatureRef::GetValue", m_instance, m_setting, FEATURE_KIND_INTEGER, false,
                     assertionMode, value, 0);
}

bool IntegerFeatureRef::GetDefaultValue(int& value, int assertionMode) const {
  return ReadAs<int>(m_pModel, "IntegerFeatureRef::GetDefaultValue", m_instance, m_setting, FEATURE_KIND_INTEGER,
                     true, assertionMode, value, 0);
}

bool IntegerFeatureRef::SetValue(int value, bool specified, bool locked) {
  return WriteAs(m_pModel, "IntegerFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_INTEGER,
                 FeatureValue(value), specified, locked);
}

// Bypasses ReadInto: whether and how lower and upper are set is up to the capabilities node.
bool IntegerFeatureRef::GetIntegerRange(int& lower, int& upper) const {
  return GetCapabilitiesNode().GetIntegerRange(lower, upper);
}

// --- DimensionFeatureRef

bool DimensionFeatureRef::GetValue(Dimension& value, int assertionMode) const {
  // Read as a DimensionValue, from which LengthOf takes the length; a failed read leaves a default
  // Dimension.
  return ReadInto<DimensionValue>(m_pModel, "DimensionFeatureRef::GetValue", m_instance, m_setting,
                                  FEATURE_KIND_DIMENSION, false, assertionMode, value, Dimension(), LengthOf);
}

bool DimensionFeatureRef::GetDefaultValue(Dimension& value, int assertionMode) const {
  return ReadInto<DimensionValue>(m_pModel, "DimensionFeatureRef::GetDefaultValue", m_instance, m_setting,
                                  FEATURE_KIND_DIMENSION, true, assertionMode, value, Dimension(), LengthOf);
}

// The length is wrapped in a DimensionValue because the reads ask the variant for that type, not
// for a plain Dimension.
bool DimensionFeatureRef::SetValue(const Dimension& value, bool specified, bool locked) {
  return WriteAs(m_pModel, "DimensionFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_DIMENSION,
                 FeatureValue(DimensionValue{value}), specified, locked);
}

bool DimensionFeatureRef::GetDimensionRange(Dimension& lower, Dimension& upper) const {
  return GetCapabilitiesNode().GetDimensionRange(lower, upper);
}

// --- StringFeatureRef

bool StringFeatureRef::GetValue(CQString& value, int assertionMode) const {
  // The text is held as std::u16string and converted on the way out. A failed read and a stored
  // empty text both leave value empty.
  return ReadAs<std::u16string>(m_pModel, "StringFeatureRef::GetValue", m_instance, m_setting, FEATURE_KIND_STRING,
                                false, assertionMode, value, CQString());
}

bool StringFeatureRef::GetDefaultValue(CQString& value, int assertionMode) const {
  return ReadAs<std::u16string>(m_pModel, "StringFeatureRef::GetDefaultValue", m_instance, m_setting,
                                FEATURE_KIND_STRING, true, assertionMode, value, CQString());
}

// Str() supplies the text in the form the variant holds.
bool StringFeatureRef::SetValue(const CQString& value, bool specified, bool locked) {
  return WriteAs(m_pModel, "StringFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_STRING,
                 FeatureValue(value.Str()), specified, locked);
}

StringCapability StringFeatureRef::GetStringCapabilities() const { return GetCapabilitiesNode().GetStringCapability(); }

// --- BytesFeatureRef

bool BytesFeatureRef::GetValue(ByteBuffer& value, int assertionMode) const {
  // BytesOf builds the caller's buffer from the stored vector; a failed read leaves a default
  // ByteBuffer.
  return ReadInto<std::vector<BYTE>>(m_pModel, "BytesFeatureRef::GetValue", m_instance, m_setting, FEATURE_KIND_BYTES,
                                     false, assertionMode, value, ByteBuffer(), BytesOf);
}

bool BytesFeatureRef::GetDefaultValue(ByteBuffer& value, int assertionMode) const {
  return ReadInto<std::vector<BYTE>>(m_pModel, "BytesFeatureRef::GetDefaultValue", m_instance, m_setting,
                                     FEATURE_KIND_BYTES, true, assertionMode, value, ByteBuffer(), BytesOf);
}

bool BytesFeatureRef::SetValue(const ByteBuffer& value, bool specified, bool locked) {
  return WriteAs(m_pModel, "BytesFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_BYTES,
                 FeatureValue(value.bytes()), specified, locked);
}

// Bytes settings are described by the same capabilities call as string settings.
StringCapability BytesFeatureRef::GetStringCapabilities() const { return GetCapabilitiesNode().GetStringCapability(); }

// --- DateTimeFeatureRef

bool DateTimeFeatureRef::GetValue(FILETIME& value, int assertionMode) const {
  // A failed read leaves both halves of the FILETIME at 0, which as a time means the start of 1601
  // and not "no time".
  return ReadInto<DateTimeValue>(m_pModel, "DateTimeFeatureRef::GetValue", m_instance, m_setting,
                                 FEATURE_KIND_DATE_TIME, false, assertionMode, value, FILETIME{}, TimeOf);
}

bool DateTimeFeatureRef::GetDefaultValue(FILETIME& value, int assertionMode) const {
  return ReadInto<DateTimeValue>(m_pModel, "DateTimeFeatureRef::GetDefaultValue", m_instance, m_setting,
                                 FEATURE_KIND_DATE_TIME, true, assertionMode, value, FILETIME{}, TimeOf);
}

// Wrapped in a DateTimeValue, the type from which TimeOf takes the time when reading.
bool DateTimeFeatureRef::SetValue(const FILETIME& value, bool specified, bool locked) {
  return WriteAs(m_pModel, "DateTimeFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_DATE_TIME,
                 FeatureValue(DateTimeValue{value}), specified, locked);
}

// --- ResolutionFeatureRef

bool ResolutionFeatureRef::GetValue(Resolution& value, int assertionMode) const {
  // The variant holds a Resolution itself, so ReadAs just copies it and no unwrapping function is
  // needed.
  return ReadAs<Resolution>(m_pModel, "ResolutionFeatureRef::GetValue", m_instance, m_setting,
                            FEATURE_KIND_RESOLUTION, false, assertionMode, value, Resolution());
}

bool ResolutionFeatureRef::GetDefaultValue(Resolution& value, int assertionMode) const {
  return ReadAs<Resolution>(m_pModel, "ResolutionFeatureRef::GetDefaultValue", m_instance, m_setting,
                            FEATURE_KIND_RESOLUTION, true, assertionMode, value, Resolution());
}

bool ResolutionFeatureRef::SetValue(const Resolution& value, bool specified, bool locked) {
  return WriteAs(m_pModel, "ResolutionFeatureRef::SetValue", m_instance, m_setting, FEATURE_KIND_RESOLUTION,
                 FeatureValue(value), specified, locked);
}

std::vector<Resolution> ResolutionFeatureRef::GetSupportedResolutions() const {
  return GetCapabilitiesNode().GetSupportedResolutions();
}
