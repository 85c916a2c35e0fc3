/*
 * Offers the devmode's features to the data model in phases and answers the change notifications
 * that follow. The manager first watches the copies range, then exchanges that registration for
 * one on the input tray. IntegrateSourceData and UpdateCurrentSettings each store a pointer that
 * ProcessNotification depends on: without the first it ignores every notification, without the
 * second it ignores changes of the current settings. Two further pointers record who still holds a
 * registration, and the destructor uses them to withdraw it.
 */
#include "complugins/devmode/MsFeatureManager.h"

#include <vector>

#include "complugins/devmode/MsDevmodeUsingIPrintCoreHelper.h"
#include "complugins/devmode/MsDevmodeUsingReverseEngineering.h"
#include "complugins/devmode/QDevmode.h"
#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "outside/Brannel/ExecutionContext.h"
#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Coldra/Condition.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/INotification.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"

namespace {

constexpr int EXECUTION_CONTEXT_SET_CURRENT_SETTINGS = 31557;

// Registering and unregistering both build their identifier through these helpers, so the two
// calls name the same setting.
SettingIdentifier CopiesRangeSetting() { return SettingIdentifier(MsFeatureManager::FEAT_COPIES_RANGE); }
SettingIdentifier InputTraySetting() {
  return SettingIdentifier(MsDevmodeValueMapper::FEAT_MEDIA_COL, MsDevmodeValueMapper::FEAT_MEDIA_SOURCE);
}

}  // namespace

std::unique_ptr<MsFeatureManager> MsFeatureManager::Create(HANDLE hPrinter, QDevmode& qDevmode, DWORD /*dwAccessMode*/,
                                                           IPrintCoreHelper* pPrintCoreHelper,
                                                           DEVMODEW* /*pOptionsDevmode*/,
                                                           bool /*fAssertOnUntestedBaseDriverVersion*/) {
  DEVMODEW* pPublicDevmode = qDevmode.GetPPublicDevmode();
  std::unique_ptr<MsDevmodeBase> access;
  if (pPrintCoreHelper != nullptr)
    access = std::make_unique<MsDevmodeUsingIPrintCoreHelper>(hPrinter, pPrintCoreHelper, nullptr, pPublicDevmode);
  else
    access = std::make_unique<MsDevmodeUsingReverseEngineering>(hPrinter, pPublicDevmode);
  // Runs before the manager exists, so the access object must not expect one yet.
  access->OnCreatedByFeatureManager();
  auto manager = std::make_unique<MsFeatureManager>(hPrinter, *access, qDevmode);
  // The constructor took only a reference. Moving the unique_ptr transfers ownership without
  // moving the object, so the reference in the base class stays valid.
  manager->m_apoMsDevmode = std::move(access);
  return manager;
}

MsFeatureManager::MsFeatureManager(HANDLE hPrinter, MsDevmodeBase& msDevmode, QDevmode& qDevmode)
    : MsDevmodeValueMapper(msDevmode, qDevmode),
      m_hPrinter(hPrinter),
      m_apoApplicationFeatureServices(std::make_unique<ApplicationFeatureServices>(hPrinter, &qDevmode)) {
  // Done in the body because the base class is constructed before the member that owns the
  // services.
  SetApplicationFeatureServices(m_apoApplicationFeatureServices.get());
}

MsFeatureManager::~MsFeatureManager() {
  // The data model may outlive the manager: no registration may stay behind.
  Unregister(m_pCopiesRangeRegistration, SETTINGS_CAPABILITIES, CopiesRangeSetting(), REGISTRATION_COPIES_RANGE);
  // Either call does nothing when its registration was already removed, so the destructor works in
  // whichever phase the manager ends.
  Unregister(m_pInputTrayRegistration, SETTINGS_CURRENT, InputTraySetting(), REGISTRATION_INPUT_TRAY);
  // The mapper's pointer is cleared before the services are destroyed, so the base class is not
  // left pointing at freed memory.
  SetApplicationFeatureServices(nullptr);
  m_apoApplicationFeatureServices.reset();
  m_apoMsDevmode.reset();
}

void MsFeatureManager::Unregister(DataModelObserverInterfaces*& pInterfaces, int instance,
                                  const SettingIdentifier& setting, unsigned int number) {
  // The liveness check takes the pointer itself and comes before any call through it, because the
  // interfaces may have gone first. The pointer is passed by reference and nulled in either case,
  // which makes a second call harmless.
  if (pInterfaces != nullptr && DataModelObserverInterfaces::IsAlive(pInterfaces)) {
    pInterfaces->UnregisterObserver(*this, SettingsInstanceId(instance), setting,
                                    FeatureChangeId(FEATURE_CHANGE_VALUE_KIND), number);
  }
  pInterfaces = nullptr;
}

void MsFeatureManager::SetCurrentMsPublicAndPrivateDmSettingsInDataModel(FeatureServices& featureServices,
                                                                          DWORD dwMode) {
  const BasicExecutionContext context(EXECUTION_CONTEXT_SET_CURRENT_SETTINGS,
                                      u"MsFeatureManager::SetCurrentMsPublicAndPrivateDmSettingsInDataModel",
                                      __FILE__, __LINE__, false, CQString());
  // The context stays in force until this local is destroyed, after the mapper call below has
  // returned or thrown.
  const ExecutionContextLifetime lifetime(context);
  SetMsFeatureCurrentSettings(featureServices, dwMode);
}

// --- DataSource

void MsFeatureManager::RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) {
  observerInterfaces.RegisterObserver(*this, SettingsInstanceId(SETTINGS_CAPABILITIES), CopiesRangeSetting(),
                                      FeatureChangeId(FEATURE_CHANGE_VALUE_KIND), REGISTRATION_COPIES_RANGE);
  m_pCopiesRangeRegistration = &observerInterfaces;
}

void MsFeatureManager::IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) {
  // From here on notifications are acted on. The pointer is not owned and is kept after the call,
  // so the integrator must live as long as notifications can arrive.
  m_pSourceDataIntegratorInterfaces = &integrator;
  // Tray and paper are normalised before any capabilities or defaults are registered, so that
  // those steps meet the corrected devmode.
  NormalizeAndMakeDevmodeInputBinValid();
  NormalizeDevmodePaperSize();

  ICapabilitiesIntegrator& capabilities = integrator.GetCapabilitiesIntegrator();
  std::vector<FeatureId> exported;
  for (const MsFeatureRow& row : m_rMsDevmode.GetVectorOfFeatures())
    if (row.fExported) exported.emplace_back(static_cast<int>(row.dwFeature));
  const SettingIdentifier jobSettings(FEAT_JOB_SETTINGS);
  // One list serves both calls: each exported feature is supported and selectable, and rows
  // without the flag appear in neither.
  capabilities.AddSupportedFeatures(jobSettings, exported, true);
  capabilities.AddSelectableFeatures(jobSettings, exported, true);

  AddMsFeatureValueCapabilities(capabilities);
  SetMsFeatureDefaults(integrator);

  // The constraint refers to this feature, so it is added only where the setting is present. It
  // pairs feature 216 being true with the negative image feature having the value
  // VAL_NEGATIVE_IMAGE_OFF.
  if (capabilities.IsSettingPresent(SettingIdentifier(static_cast<int>(FEAT_MS_PS_NEGATIVE_IMAGE)), true, true)) {
    const Condition condition216(ConstrainableFeature(FEAT_NEGATIVE_IMAGE_CONDITION), COMPARISON_EQUAL, true,
                                 ConditionOptions());
    const Condition condition28(ConstrainableFeature(static_cast<int>(FEAT_MS_PS_NEGATIVE_IMAGE)), COMPARISON_EQUAL,
                                ValueId(VAL_NEGATIVE_IMAGE_OFF), ConditionOptions());
    integrator.GetConstraintsIntegrator().AddConstraint(QlvSharedPtr<ConstraintMkIIDefinition>(
        new ConstraintMkIIDefinition(condition216, condition28, ConstraintMkIIOptions())));
  }
}

void MsFeatureManager::RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) {
  observerInterfaces.UnregisterObserver(*this, SettingsInstanceId(SETTINGS_CAPABILITIES), CopiesRangeSetting(),
                                        FeatureChangeId(FEATURE_CHANGE_VALUE_KIND), REGISTRATION_COPIES_RANGE);
  // Cleared only if these interfaces held the registration; one held elsewhere stays recorded for
  // the destructor to remove.
  if (m_pCopiesRangeRegistration == &observerInterfaces) m_pCopiesRangeRegistration = nullptr;
  observerInterfaces.RegisterObserver(*this, SettingsInstanceId(SETTINGS_CURRENT), InputTraySetting(),
                                      FeatureChangeId(FEATURE_CHANGE_VALUE_KIND), REGISTRATION_INPUT_TRAY);
  m_pInputTrayRegistration = &observerInterfaces;
}

void MsFeatureManager::UpdateCurrentSettings(FeatureServices& featureServices) {
  // Until this has run, a tray change is passed over and its registration stays in force, so the
  // one-time tray transfer is still to come.
  m_pDataModelFeatureServices = &featureServices;
}

void MsFeatureManager::UnregisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) {
  observerInterfaces.UnregisterObserver(*this, SettingsInstanceId(SETTINGS_CURRENT), InputTraySetting(),
                                        FeatureChangeId(FEATURE_CHANGE_VALUE_KIND), REGISTRATION_INPUT_TRAY);
  if (m_pInputTrayRegistration == &observerInterfaces) m_pInputTrayRegistration = nullptr;
}

bool MsFeatureManager::ExportSettings(AttributeBytesNameSpacesId& /*nameSpace*/, AttributeBytesRawList& /*settings*/) {
  return false;
}

void MsFeatureManager::Dump() {}

// --- IObserver

void MsFeatureManager::OnCopiesRangeChanged(ICapabilitiesIntegrator& integrator) {
  int lower = 0;
  int upper = 0;
  // The device's range is fitted into 1 to 9999. No range gives 1 to 9999, 0 to 99 gives 1 to 99,
  // and 5 to 20000 gives 5 to 9999. An upper limit below 1 counts as unusable and becomes 9999.
  if (!integrator.GetIntegerRange(CopiesRangeSetting(), lower, upper)) {
    lower = COPIES_LOWER;
    upper = COPIES_UPPER;
  } else {
    if (lower < COPIES_LOWER) lower = COPIES_LOWER;
    if (upper < COPIES_LOWER || upper > COPIES_UPPER) upper = COPIES_UPPER;
  }
  integrator.SetIntegerRange(SettingIdentifier(static_cast<int>(FEAT_MS_COPIES)), lower, upper);
  // The scale range does not depend on the copies range; its fixed limits are merely set on the
  // same occasion.
  integrator.SetIntegerRange(SettingIdentifier(static_cast<int>(FEAT_MS_SCALE)), SCALE_LOWER, SCALE_UPPER);
}

// Walks a bundle and sorts its changes by settings instance, not by the registration number. A
// notification that is not a bundle is dropped.
void MsFeatureManager::ProcessNotification(const INotification& notification, unsigned int /*number*/) {
  if (m_pSourceDataIntegratorInterfaces == nullptr) return;
  ICapabilitiesIntegrator& integrator = m_pSourceDataIntegratorInterfaces->GetCapabilitiesIntegrator();
  const NotificationBundle* bundle = notification.AsNotificationBundle();
  if (bundle == nullptr) return;
  NotificationBundleIterator it = bundle->GetIterator();
  while (it.MoreNotifications()) {
    const FeatureChangeNotification* change = it.GetNext()->AsFeatureChangeNotification();
    // GetNext has already moved the iterator on, so skipping an entry cannot stall the loop.
    if (change == nullptr) continue;
    const int instance = change->GetSettingsInstanceId().GetSettingsEnum();
    if (instance == SETTINGS_CAPABILITIES) {
      // The leaf feature is checked here, whereas the branch for the current settings relies on
      // the tray being the only setting registered there.
      if (change->GetSettingIdWithContext().GetLeafFeatureEnum() == FEAT_COPIES_RANGE) OnCopiesRangeChanged(integrator);
    } else if (instance == SETTINGS_CURRENT && m_pDataModelFeatureServices != nullptr) {
      // Once only: later changes of the tray setting are the user's.
      m_pDataModelFeatureServices->UnregisterObserver(*this, SettingsInstanceId(SETTINGS_CURRENT), InputTraySetting(),
                                                      FeatureChangeId(FEATURE_CHANGE_VALUE_KIND),
                                                      REGISTRATION_INPUT_TRAY);
      if (m_pInputTrayRegistration == m_pDataModelFeatureServices) m_pInputTrayRegistration = nullptr;
      // Comes after the unregistration, so the manager's own write to the tray setting does not
      // notify it again.
      SetInputTrayFromMsDefaultSource(*m_pDataModelFeatureServices);
    }
  }
}
