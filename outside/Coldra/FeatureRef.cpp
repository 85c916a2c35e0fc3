/*
 * Answers each question by asking the model afresh with the stored path; without a model the
 * answers are false or the unknown kind.
 */
#include "outside/Coldra/FeatureRef.h"

#include "outside/Coldra/detail/ModelState.h"

bool FeatureRef::IsValid() const {
  if (m_pModel == nullptr || m_pModel->FindDefinition(m_setting) == nullptr) return false;
  const FeatureKind kind = m_pModel->KindOf(m_setting);
  // An unknown kind on either side counts as a match, so an untyped reference is valid for
  // whatever setting the model defines.
  return m_kind == FEATURE_KIND_UNKNOWN || kind == FEATURE_KIND_UNKNOWN || kind == m_kind;
}

bool FeatureRef::IsSupported() const { return m_pModel != nullptr && m_pModel->IsSupported(m_setting); }

FeatureKind FeatureRef::GetKind() const { return m_pModel == nullptr ? FEATURE_KIND_UNKNOWN : m_pModel->KindOf(m_setting); }

bool FeatureRef::IsSpecified() const {
  return m_pModel != nullptr && m_pModel->IsSpecified(m_instance.GetSettingsEnum(), m_setting);
}

bool FeatureRef::IsLocked() const {
  bool locked = false;
  // Only the out parameter matters here; whether the setting is specified is ignored.
  if (m_pModel != nullptr) m_pModel->IsSpecified(m_instance.GetSettingsEnum(), m_setting, &locked);
  return locked;
}

bool FeatureRef::SetIsSpecified(bool specified, bool locked) {
  return m_pModel != nullptr &&
         m_pModel->SetSpecified("FeatureRef::SetIsSpecified", m_instance.GetSettingsEnum(), m_setting, specified, locked);
}
