/*
 * Owns the ModelState of one printer and passes nearly every call on to it. The work done here is
 * PopulateFromSourceData, which leads the data sources through two phases: first they add
 * capabilities and defaults inside one mass set, then they write current values over settings
 * rebuilt from those defaults. Each phase runs over the whole list of sources before the next
 * begins, so a source can rely on what all the others did in the phase before.
 */
#include "outside/Coldra/DataModelManager.h"

#include "outside/Brannel/DataSource.h"
#include "outside/Coldra/detail/ModelReports.h"
#include "outside/Coldra/detail/ModelState.h"

using coldra::detail::ModelState;

DataModelManager::DataModelManager(int mode, const CQString& dataFilePath, ProductStringLoader* pLoader,
                                   ApplicationFeatureServicesBase* /*pServices*/, bool fStrictObserverChecks,
                                   bool fReserved)
    : m_pModel(new ModelState(DataModelDefinition::LoadFromFile(dataFilePath).GetShared(), mode, pLoader)) {
  // Only true is passed on: false leaves the registry's own setting as it is, which the
  // environment variable may have turned on.
  if (fStrictObserverChecks) m_pModel->Observers().SetStrictChecks(true);
  if (fReserved)
    COLDRA_REPORT_ASSERTION("DataModelManager::DataModelManager", "!fReserved",
                            CQString(u"The last argument is reserved and must be false."));
}

DataModelManager::DataModelManager(const DataModelDefinition& definition, int mode, ProductStringLoader* pLoader,
                                   ApplicationFeatureServicesBase* /*pServices*/)
    : m_pModel(new ModelState(definition.GetShared(), mode, pLoader)) {}

// Copying is deleted, so this manager is the only one to delete the model.
DataModelManager::~DataModelManager() { delete m_pModel; }

DataModelFeatureServices& DataModelManager::GetFeatureServices() { return m_pModel->FeatureServicesObject(); }
SourceDataIntegratorInterfaces& DataModelManager::GetSourceDataIntegratorInterfaces() {
  return m_pModel->IntegratorObject();
}
SettingsServices& DataModelManager::GetSettingsServices() { return m_pModel->SettingsServicesObject(); }
SpecialPagesServices& DataModelManager::GetSpecialPagesServices() { return m_pModel->SpecialPagesObject(); }
CbrServices& DataModelManager::GetCbrServices() { return m_pModel->CbrObject(); }
MediaHandler& DataModelManager::GetMediaHandler() { return m_pModel->Media(); }

void DataModelManager::SetStrictObserverChecks(bool fStrict) { m_pModel->Observers().SetStrictChecks(fStrict); }

void DataModelManager::DeliverNotificationsOnOwnThread() { m_pModel->DeliverOnOwnThread(); }

void DataModelManager::PopulateFromSourceData(const std::vector<DataSource*>& givenSources,
                                              bool fValidateCurrentSettings) {
  // Null entries are dropped here and below, so the later loops can use each pointer unchecked.
  std::vector<DataSource*> sources;
  for (DataSource* source : givenSources)
    if (source != nullptr) sources.push_back(source);
  // Sources may bring further sources; those are populated after them.
  for (std::size_t i = 0; i < sources.size(); ++i) {
    // The loop goes by index and reads the size anew because push_back can move the elements.
    // Given A and B, where A brings C, the order becomes A, B, C, and C is then asked for its own
    // sources too.
    std::vector<DataSource*> additional;
    sources[i]->ProvideAdditionalDataSourceObjects(additional);
    for (DataSource* source : additional)
      if (source != nullptr) sources.push_back(source);
  }

  // The feature services are also the model's observer interfaces.
  DataModelFeatureServices& featureServices = GetFeatureServices();
  DataModelObserverInterfaces& observerInterfaces = featureServices;
  SourceDataIntegratorInterfaces& integrator = GetSourceDataIntegratorInterfaces();

  for (DataSource* source : sources) source->RegisterForIntegrateSourceDataChanges(observerInterfaces);

  // The capabilities and defaults of the file and of every source reach the
  // sources' observers as one bundle once all sources have integrated.
  m_pModel->BeginMassSet();
  try {
    m_pModel->PostWholeModel();
    for (DataSource* source : sources) {
      source->SaveSourceDataIntegratorInterfacesReferenceForUpgradeHandling(integrator);
      source->IntegrateSourceData(integrator);
    }
  } catch (...) {
    // A failing source must not leave the mass set open, so it is closed before the exception goes
    // on to the caller.
    m_pModel->EndMassSet();
    throw;
  }
  m_pModel->EndMassSet();

  // This has to follow EndMassSet, or the sources would be unregistered before the bundle reaches
  // them.
  for (DataSource* source : sources) source->UnregisterForIntegrateSourceDataChanges(observerInterfaces);

  // The rebuild comes before the sources' updates because it would overwrite the values they
  // write.
  m_pModel->RebuildCurrentFromDefaults();
  for (DataSource* source : sources) {
    source->SaveFeatureServicesReferenceForUpgradeHandling(featureServices);
    source->UpdateCurrentSettings(featureServices);
  }
  if (fValidateCurrentSettings) m_pModel->ValidateCurrentSettings();

  // Registering last keeps these observers out while the sources and the validation are still
  // writing the first values.
  for (DataSource* source : sources) source->RegisterForCurrentSettingsChanges(observerInterfaces);
}
