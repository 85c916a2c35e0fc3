/*
 * Forwards every request to the one model state given at construction. The integrators, settings
 * services and media handler are obtained from it on each call, while the two settings lists are
 * built anew, differing only in the settings instance they name.
 */
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

#include "outside/Coldra/detail/ModelState.h"

// The model is not owned and must outlive this object.
SourceDataIntegratorInterfaces::SourceDataIntegratorInterfaces(coldra::detail::ModelState* pModel)
    : m_pModel(pModel) {}

ICapabilitiesIntegrator& SourceDataIntegratorInterfaces::GetCapabilitiesIntegrator() const {
  return m_pModel->CapabilitiesIntegratorObject();
}

IConstraintsIntegratorMkII& SourceDataIntegratorInterfaces::GetConstraintsIntegrator() const {
  return m_pModel->ConstraintsIntegratorObject();
}

ListOfFeaturesRef SourceDataIntegratorInterfaces::GetDefaultSettings() const {
  return ListOfFeaturesRef(m_pModel, SettingsInstanceId(SETTINGS_INSTANCE_DEFAULTS), SettingIdentifier());
}

ListOfFeaturesRef SourceDataIntegratorInterfaces::GetCurrentFeatures() const {
  return ListOfFeaturesRef(m_pModel, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier());
}

SettingsServices& SourceDataIntegratorInterfaces::GetSettingsServices() const {
  return m_pModel->SettingsServicesObject();
}

MediaHandler& SourceDataIntegratorInterfaces::GetMediaHandler() const { return m_pModel->Media(); }
