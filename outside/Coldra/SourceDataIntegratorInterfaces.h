// SourceDataIntegratorInterfaces: what the data model hands each data
// source in IntegrateSourceData - the integrators of capabilities and
// constraints, the default settings (the sources' defaults are written
// here), the current settings, the settings services and the media handler.
#pragma once

#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/ListOfFeaturesRef.h"

class ICapabilitiesIntegrator;
class IConstraintsIntegratorMkII;
class MediaHandler;
class SettingsServices;

namespace coldra::detail {
class ModelState;
}

class COLDRA_API SourceDataIntegratorInterfaces {
 public:
  explicit SourceDataIntegratorInterfaces(coldra::detail::ModelState* pModel);
  SourceDataIntegratorInterfaces(const SourceDataIntegratorInterfaces&) = delete;
  SourceDataIntegratorInterfaces& operator=(const SourceDataIntegratorInterfaces&) = delete;

  ICapabilitiesIntegrator& GetCapabilitiesIntegrator() const;
  IConstraintsIntegratorMkII& GetConstraintsIntegrator() const;
  // The default settings (instance 23003).
  ListOfFeaturesRef GetDefaultSettings() const;
  ListOfFeaturesRef GetCurrentFeatures() const;
  SettingsServices& GetSettingsServices() const;
  MediaHandler& GetMediaHandler() const;

 private:
  coldra::detail::ModelState* m_pModel;
};
