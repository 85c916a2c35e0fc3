// DataSource: the base through which a component takes part in a data model
// as a source of features, capabilities, defaults and current settings.
//
// The data model calls the operations in this order while it is populated:
// RegisterForIntegrateSourceDataChanges, IntegrateSourceData (declare
// features, capabilities, defaults, constraints), UpdateCurrentSettings (put
// values into the current settings), RegisterForCurrentSettingsChanges; the
// Save...ReferenceForUpgradeHandling operations come right before the
// operation that hands the same object over. Every operation but
// IntegrateSourceData has a body that does nothing (ExportSettings exports
// nothing and answers false), so a source overrides what it needs.
//
// The class is abstract and defined wholly here; the data model only calls
// it through its virtual operations, which keep this slot order: destructor,
// ProvideAdditionalDataSourceObjects, RegisterForIntegrateSourceDataChanges,
// SaveSourceDataIntegratorInterfacesReferenceForUpgradeHandling,
// IntegrateSourceData, UnregisterForIntegrateSourceDataChanges,
// RegisterForCurrentSettingsChanges,
// SaveFeatureServicesReferenceForUpgradeHandling, UpdateCurrentSettings,
// UnregisterForCurrentSettingsChanges, ExportSettings, Dump.
#pragma once

#include <vector>

// The data model's interface objects (outside/Coldra) and the attribute
// lists that ExportSettings fills.
class SourceDataIntegratorInterfaces;
class DataModelObserverInterfaces;
class FeatureServices;
class AttributeBytesNameSpacesId;
class AttributeBytesRawList;

class DataSource {
 public:
  DataSource() = default;
  DataSource(const DataSource&) = default;
  DataSource& operator=(const DataSource&) = default;
  virtual ~DataSource() = default;

  // Sources that this one brings along; the data model populates them after
  // the sources it was given, in the order they are appended.
  virtual void ProvideAdditionalDataSourceObjects(std::vector<DataSource*>& /*additionalSources*/) {}
  virtual void RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& /*observerInterfaces*/) {}
  virtual void SaveSourceDataIntegratorInterfacesReferenceForUpgradeHandling(
      SourceDataIntegratorInterfaces& /*integrator*/) {}
  virtual void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) = 0;
  virtual void UnregisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& /*observerInterfaces*/) {}
  virtual void RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& /*observerInterfaces*/) {}
  virtual void SaveFeatureServicesReferenceForUpgradeHandling(FeatureServices& /*featureServices*/) {}
  virtual void UpdateCurrentSettings(FeatureServices& /*featureServices*/) {}
  virtual void UnregisterForCurrentSettingsChanges(DataModelObserverInterfaces& /*observerInterfaces*/) {}
  virtual bool ExportSettings(AttributeBytesNameSpacesId& /*nameSpace*/, AttributeBytesRawList& /*settings*/) {
    return false;
  }
  virtual void Dump() {}
};
