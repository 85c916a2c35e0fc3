// MsFeatureManager: the object through which the plug-in maps a job's
// settings between the Windows devmode and the data model.
//
// It is a value mapper that owns what the mapper refers to: the devmode
// access object (through IPrintCoreHelper when the core driver published
// one, else by the private devmode's offsets) and application feature
// services of its own bound to the caller's QDevmode. As a data source and
// observer of the data model it registers the MS features with their
// values, defaults and one constraint, keeps the copies and scale ranges in
// step with the device's copies range, and puts the devmode's input tray
// into the current settings after the first change of the tray setting.
//
// A manager may be deleted while the data model lives on (the plug-in core
// deletes it at the end of the callback that made it): it then removes
// every registration it still holds, so that no later notification reaches
// freed memory.
#pragma once

#include <memory>

#include "complugins/devmode/MsDevmodeValueMapper.h"
#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/IObserver.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "platform/PrintCoreHelper.h"

class ApplicationFeatureServices;
class DataModelObserverInterfaces;

class MsFeatureManager : public MsDevmodeValueMapper, public DataSource, public IObserver {
 public:
  // Data-model numbers of the manager.
  static constexpr int SETTINGS_CAPABILITIES = 23004;
  static constexpr int SETTINGS_CURRENT = 23002;
  static constexpr int FEATURE_CHANGE_VALUE_KIND = 22003;
  static constexpr unsigned int REGISTRATION_COPIES_RANGE = 26018;
  static constexpr unsigned int REGISTRATION_INPUT_TRAY = 26019;
  static constexpr int FEAT_COPIES_RANGE = 43;
  static constexpr int FEAT_JOB_SETTINGS = 2;
  static constexpr int FEAT_NEGATIVE_IMAGE_CONDITION = 216;
  static constexpr int VAL_NEGATIVE_IMAGE_OFF = 5200;
  static constexpr int COPIES_LOWER = 1;
  static constexpr int COPIES_UPPER = 9999;
  static constexpr int SCALE_LOWER = 10;
  static constexpr int SCALE_UPPER = 400;

  // A manager over the QDevmode's public devmode: through IPrintCoreHelper
  // when pPrintCoreHelper is given (with a null options devmode), else by
  // the private devmode's offsets. The caller owns the result; the QDevmode
  // must outlive it. Every caller passes access mode 3, a null options
  // devmode and true.
  static std::unique_ptr<MsFeatureManager> Create(HANDLE hPrinter, QDevmode& qDevmode, DWORD dwAccessMode,
                                                  IPrintCoreHelper* pPrintCoreHelper, DEVMODEW* pOptionsDevmode,
                                                  bool fAssertOnUntestedBaseDriverVersion);

  // Does not take ownership of the access object (Create hands it over).
  MsFeatureManager(HANDLE hPrinter, MsDevmodeBase& msDevmode, QDevmode& qDevmode);
  ~MsFeatureManager() override;

  // Slot 15: the devmode's settings into the data model's current settings,
  // inside a diagnostic execution context.
  virtual void SetCurrentMsPublicAndPrivateDmSettingsInDataModel(FeatureServices& featureServices, DWORD dwMode);

  // --- DataSource
  void RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observerInterfaces) override;
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override;
  void RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) override;
  void UpdateCurrentSettings(FeatureServices& featureServices) override;
  void UnregisterForCurrentSettingsChanges(DataModelObserverInterfaces& observerInterfaces) override;
  bool ExportSettings(AttributeBytesNameSpacesId& nameSpace, AttributeBytesRawList& settings) override;
  void Dump() override;

  // --- IObserver
  void ProcessNotification(const INotification& notification, unsigned int number) override;

  // Which access strategy the manager reaches the devmode with.
  MsDevmodeBase& GetAccessObject() const { return *m_apoMsDevmode; }
  ApplicationFeatureServices& GetOwnApplicationFeatureServices() const { return *m_apoApplicationFeatureServices; }

 private:
  void OnCopiesRangeChanged(ICapabilitiesIntegrator& integrator);
  // Removes the registration, when the observer interfaces still live.
  void Unregister(DataModelObserverInterfaces*& pInterfaces, int instance, const SettingIdentifier& setting,
                  unsigned int number);

  HANDLE m_hPrinter;
  std::unique_ptr<ApplicationFeatureServices> m_apoApplicationFeatureServices;
  std::unique_ptr<MsDevmodeBase> m_apoMsDevmode;
  SourceDataIntegratorInterfaces* m_pSourceDataIntegratorInterfaces = nullptr;
  FeatureServices* m_pDataModelFeatureServices = nullptr;
  // The interfaces that hold each registration still in force, null once
  // it was removed.
  DataModelObserverInterfaces* m_pCopiesRangeRegistration = nullptr;
  DataModelObserverInterfaces* m_pInputTrayRegistration = nullptr;
};
