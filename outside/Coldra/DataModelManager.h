// DataModelManager: the data model of one printer.
//
// Made from the printer model's model file (the driver's data file), or
// from a loaded definition. Its current and default settings start from the
// file's defaults; PopulateFromSourceData lets data sources (DataSource)
// add their features, capabilities, defaults, constraints and current
// values, in this order:
//   1. each source's ProvideAdditionalDataSourceObjects (the sources it
//      brings are populated after it);
//   2. RegisterForIntegrateSourceDataChanges, for each source;
//   3. IntegrateSourceData, for each source in order; the changes of the
//      capabilities and defaults that the file and the sources made are
//      delivered as one bundle after the last source;
//   4. UnregisterForIntegrateSourceDataChanges, for each source;
//   5. the current settings are made anew from the defaults;
//   6. UpdateCurrentSettings, for each source in order;
//   7. with fValidateCurrentSettings, every supported option whose value is
//      unspecified or not offered takes its default (or the first value
//      offered);
//   8. RegisterForCurrentSettingsChanges, for each source.
//
// Notifications are delivered synchronously on the thread that makes the
// change (see ObserverRegistry), unless DeliverNotificationsOnOwnThread
// moves them to a thread of the model's own. With fStrictObserverChecks (or the
// environment variable COLDRA_STRICT_OBSERVER_CHECKS=1) a notification that
// would reach a destroyed observer ends the process: the checking mode of
// the tests.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraApi.h"
#include "outside/Coldra/DataModelDefinition.h"

class ApplicationFeatureServicesBase;
class CbrServices;
class DataModelFeatureServices;
class DataSource;
class MediaHandler;
class ProductStringLoader;
class SettingsServices;
class SourceDataIntegratorInterfaces;
class SpecialPagesServices;

namespace coldra::detail {
class ModelState;
}

class COLDRA_API DataModelManager {
 public:
  // mode: the context the model is used in (FeatureServices::GetContextKind).
  // The string loader names trays and page sizes; the services object is
  // the caller's and the model does not use it. fReserved must be false.
  DataModelManager(int mode, const CQString& dataFilePath, ProductStringLoader* pLoader,
                   ApplicationFeatureServicesBase* pServices, bool fStrictObserverChecks, bool fReserved);
  explicit DataModelManager(const DataModelDefinition& definition, int mode = 1,
                            ProductStringLoader* pLoader = nullptr, ApplicationFeatureServicesBase* pServices = nullptr);
  ~DataModelManager();
  DataModelManager(const DataModelManager&) = delete;
  DataModelManager& operator=(const DataModelManager&) = delete;

  DataModelFeatureServices& GetFeatureServices();
  SourceDataIntegratorInterfaces& GetSourceDataIntegratorInterfaces();
  SettingsServices& GetSettingsServices();
  SpecialPagesServices& GetSpecialPagesServices();
  CbrServices& GetCbrServices();
  MediaHandler& GetMediaHandler();

  void PopulateFromSourceData(const std::vector<DataSource*>& sources, bool fValidateCurrentSettings);

  void SetStrictObserverChecks(bool fStrict);

  // From now on the observers are called on one thread of the model's own,
  // in the order of the changes, and the thread that changes a setting
  // does not wait for them (what a window's program needs, whose observers
  // only post messages). What is still queued is delivered before the model
  // goes. An observer must not wait for the changing thread in its call.
  void DeliverNotificationsOnOwnThread();

 private:
  coldra::detail::ModelState* m_pModel;
};
