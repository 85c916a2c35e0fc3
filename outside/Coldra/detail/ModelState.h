// The state of one data model: its definitions (kinds and capabilities),
// its default and current settings, its constraints, media and observers,
// and the service objects it hands out. Every public class of the data
// model works on one ModelState.
//
// Locking: one recursive lock guards the state. A changing operation holds
// it through an Operation; the changes it posts are delivered to the
// observers when the outermost Operation ends and the lock is released
// (or, inside a mass set, at its end), on the thread that made them - or,
// once DeliverOnOwnThread was called, queued for the model's own delivery
// thread, which calls the observers in the order of the changes.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "outside/Brannel/QlvSharedPtr.h"
#include "outside/Coldra/ConstraintMkIIDefinition.h"
#include "outside/Coldra/DataModelObserverInterfaces.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/MediaHandler.h"
#include "outside/Coldra/ModelExtraServices.h"
#include "outside/Coldra/OptionCapability.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "outside/Coldra/detail/FeatureDefinition.h"
#include "outside/Coldra/detail/DeliveryThread.h"
#include "outside/Coldra/detail/ModelDefinition.h"
#include "outside/Coldra/detail/ObserverRegistry.h"
#include "outside/Coldra/detail/SettingsNode.h"

class ProductStringLoader;
class INotification;

namespace coldra::detail {

class ModelState {
 public:
  ModelState(std::shared_ptr<const ModelDefinition> definition, int contextKind, ProductStringLoader* pLoader);
  ~ModelState();
  ModelState(const ModelState&) = delete;
  ModelState& operator=(const ModelState&) = delete;

  // Holds the lock for a changing operation; when the outermost one ends,
  // the posted changes are delivered (outside the lock).
  class Operation {
   public:
    explicit Operation(ModelState& model);
    ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

   private:
    ModelState& m_model;
  };
  std::recursive_mutex& Lock() { return m_lock; }

  // --- Structure
  FeatureDefinition* FindDefinition(const SettingIdentifier& setting);
  // 23003 gives the defaults; 23002 and 23004 the current settings.
  SettingsNode& Tree(int instanceEnum);
  bool IsSupported(const SettingIdentifier& setting, bool fMustBeSupported = true,
                   bool fAncestorsMustBeSupported = true);
  // Makes the definition (and the nodes) of a setting when missing;
  // answers it. New definitions have no kind.
  FeatureDefinition* DeclareSetting(const SettingIdentifier& setting);
  // Gives a definition without a kind the kind; false when it has another.
  bool AdoptKind(FeatureDefinition& definition, FeatureKind kind);
  // Adds the nodes of new definitions to both settings trees.
  void SyncTrees();

  // --- Values (the typed references)
  bool Read(const char* method, int instanceEnum, const SettingIdentifier& setting, FeatureKind kind, bool fDefault,
            int assertionMode, FeatureValue& value);
  bool Write(const char* method, int instanceEnum, const SettingIdentifier& setting, FeatureKind kind,
             const FeatureValue& value, bool specified, bool locked);
  bool SetSpecified(const char* method, int instanceEnum, const SettingIdentifier& setting, bool specified,
                    bool locked);
  bool IsSpecified(int instanceEnum, const SettingIdentifier& setting, bool* pLocked = nullptr);
  FeatureKind KindOf(const SettingIdentifier& setting);
  // The default value of an option, for name lookups; 5001 when none.
  int OptionValueByName(const SettingIdentifier& setting, const CQString& name);

  // --- Lists of values
  unsigned int ItemCount(int instanceEnum, const SettingIdentifier& list);
  // Appends an unspecified item; its index, or -1.
  int AppendItem(const char* method, int instanceEnum, const SettingIdentifier& list, FeatureKind kind);
  bool DeleteItem(int instanceEnum, const SettingIdentifier& list, unsigned int index);

  // --- Capabilities and constraints
  OptionCapability GetOptionCapability(const SettingIdentifier& setting);
  bool IsAvailable(const SettingIdentifier& setting);
  void AddConstraint(const QlvSharedPtr<ConstraintMkIIDefinition>& constraint);
  std::vector<QlvSharedPtr<ConstraintMkIIDefinition>> Constraints();
  // Posts a capabilities change (instance 23004) of a setting.
  void PostCapabilityChange(const SettingIdentifier& setting, int changeEnum);

  // --- Notifications
  void Post(std::shared_ptr<const INotification> notification);
  void PostChange(int instanceEnum, const SettingIdentifier& setting, int changeEnum);
  void BeginMassSet();
  void EndMassSet();
  ObserverRegistry& Observers() { return m_observers; }
  // From now on observers are called on the model's own thread; the model
  // delivers what it still queues there before it goes.
  void DeliverOnOwnThread();

  // --- Population (DataModelManager::PopulateFromSourceData)
  // Posts every supported setting as new (23004) and every specified
  // default as changed (23003), as the file gave them.
  void PostWholeModel();
  void RebuildCurrentFromDefaults();
  void ValidateCurrentSettings();

  // --- Services
  DataModelFeatureServices& FeatureServicesObject() { return m_featureServices; }
  SourceDataIntegratorInterfaces& IntegratorObject() { return m_integrator; }
  ICapabilitiesIntegrator& CapabilitiesIntegratorObject() { return m_capabilitiesIntegrator; }
  IConstraintsIntegratorMkII& ConstraintsIntegratorObject() { return m_constraintsIntegrator; }
  SettingsServices& SettingsServicesObject() { return m_settingsServices; }
  SpecialPagesServices& SpecialPagesObject() { return m_specialPages; }
  CbrServices& CbrObject() { return m_cbr; }
  MediaHandler& Media() { return *m_media; }

  int ContextKind() const { return m_contextKind; }
  const ModelDefinition& Definition() const { return *m_definition; }

 private:
  void DeliverPending();
  void ApplyDefaults();
  void MarkAncestorsSpecified(SettingsNode& root, const SettingIdentifier& canonical);
  void PostDefinitionTree(const FeatureDefinition& definition, SettingIdentifier path);
  void PostSpecifiedNodes(const SettingsNode& node, SettingIdentifier path);
  void ValidateNode(SettingsNode& node, const SettingIdentifier& path);

  std::recursive_mutex m_lock;
  int m_lockDepth = 0;
  int m_massSetDepth = 0;
  std::vector<std::shared_ptr<const INotification>> m_pending;

  std::shared_ptr<const ModelDefinition> m_definition;
  std::unique_ptr<FeatureDefinition> m_root;
  std::unique_ptr<SettingsNode> m_defaults;
  std::unique_ptr<SettingsNode> m_current;
  std::vector<QlvSharedPtr<ConstraintMkIIDefinition>> m_constraints;
  ObserverRegistry m_observers;

  int m_contextKind;

  DataModelFeatureServices m_featureServices;
  SourceDataIntegratorInterfaces m_integrator;
  ICapabilitiesIntegrator m_capabilitiesIntegrator;
  IConstraintsIntegratorMkII m_constraintsIntegrator;
  SettingsServices m_settingsServices;
  SpecialPagesServices m_specialPages;
  CbrServices m_cbr;
  std::unique_ptr<MediaHandler> m_media;
  // Last, so that it ends first: it still delivers through the members above.
  std::unique_ptr<DeliveryThread> m_delivery;
};

}  // namespace coldra::detail
