// Populating a data model from data sources: the order of the calls, what
// sources declare (features, capabilities, defaults, a constraint), what
// their observers hear while the model integrates them, and the current
// settings afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outside/Brannel/DataSource.h"
#include "outside/Brannel/IObserver.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/ICapabilitiesIntegrator.h"
#include "outside/Coldra/IConstraintsIntegratorMkII.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Coldra/SettingsServices.h"
#include "outside/Coldra/SourceDataIntegratorInterfaces.h"
#include "tests/outside/Coldra/TestModel.h"

namespace {

// Data sources fill a small model, and the tests check the order in which the model calls them and
// what it holds afterwards. During integration a source declares features, ranges, defaults and
// constraints, and after all sources have integrated, each may write to the current settings. One
// source also observes the model in between, so that a range it declared follows the final range
// of another feature. The sources append to a shared list of calls, which shows how their steps
// interleave. The last tests cover the check of current values after the update and a constraint
// that removes a value.
const SettingsInstanceId CAPABILITIES(SETTINGS_INSTANCE_CAPABILITIES);

// A source in the manner of the devmode mapping: it declares the scale and
// copies features, keeps the copies range in step with the device's
// (feature 43) as the model integrates its sources, adds a constraint, and
// puts its own values into the current settings.
class ScaleSource : public DataSource, public IObserver {
 public:
  // The list is held by reference and shared with the other sources, so it must outlive them.
  explicit ScaleSource(std::vector<std::string>& calls) : m_calls(calls) {}

  void RegisterForIntegrateSourceDataChanges(DataModelObserverInterfaces& observers) override {
    // Registering comes before any source integrates, so a change to the capabilities of 43 by any
    // of them is heard.
    m_calls.push_back("scale:register-integrate");
    observers.RegisterObserver(*this, CAPABILITIES, SettingIdentifier(43), FeatureChangeId(FEATURE_CHANGE_VALUE),
                               26018);
  }
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override {
    m_calls.push_back("scale:integrate");
    // The integrator is kept because ProcessNotification needs it later, outside this call. Until
    // it is set, notifications are ignored.
    m_pIntegrator = &integrator;
    ICapabilitiesIntegrator& capabilities = integrator.GetCapabilitiesIntegrator();
    // Both features are added under 2, but only 4 is made selectable.
    capabilities.AddSupportedFeatures(SettingIdentifier(2), {FeatureId(4), FeatureId(5)}, true);
    capabilities.AddSelectableFeatures(SettingIdentifier(2), {FeatureId(4)}, true);
    capabilities.SetIntegerRange(SettingIdentifier(4), 10, 400);
    // The default of 100 lies within the range 10 to 400 set above, as does the 80 written later
    // by UpdateCurrentSettings.
    integrator.GetDefaultSettings().GetIntegerFeature(FeatureId(4)).SetValue(100);
    integrator.GetDefaultSettings().GetIntegerFeature(FeatureId(5)).SetValue(1);
    // Feature 28 comes from the model or another source, so the constraint is added only when it
    // is there to be constrained.
    if (capabilities.IsSettingPresent(SettingIdentifier(28), true, true)) {
      integrator.GetConstraintsIntegrator().AddConstraint(QlvSharedPtr<ConstraintMkIIDefinition>(
          new ConstraintMkIIDefinition(Condition(ConstrainableFeature(216), COMPARISON_EQUAL, true),
                                       Condition(ConstrainableFeature(28), COMPARISON_EQUAL, ValueId(5200)))));
    }
  }
  // This step is only recorded. The registration for 43 stays until
  // RegisterForCurrentSettingsChanges takes it back.
  void UnregisterForIntegrateSourceDataChanges(DataModelObserverInterfaces&) override {
    m_calls.push_back("scale:unregister-integrate");
  }
  void RegisterForCurrentSettingsChanges(DataModelObserverInterfaces& observers) override {
    m_calls.push_back("scale:register-current");
    // The arguments have to match those of the registration, including the number 26018, or it
    // would remain. The first population test checks that none is left.
    observers.UnregisterObserver(*this, CAPABILITIES, SettingIdentifier(43), FeatureChangeId(FEATURE_CHANGE_VALUE),
                                 26018);
    m_pObservers = &observers;
  }
  void UpdateCurrentSettings(FeatureServices& services) override {
    m_calls.push_back("scale:update");
    // Replaces the 100 that the current settings took over from the defaults, while the default
    // itself stays 100.
    services.GetIntegerFeature(SettingIdentifier(4)).SetValue(80);
  }

  // Reacts to a change of 43 by giving 5 the same range. The notification says just that something
  // changed, so the range is read from the integrator.
  void ProcessNotification(const INotification& notification, unsigned int) override {
    const NotificationBundle* bundle = notification.AsNotificationBundle();
    // Events have no bundle, and before integration there is no integrator to write to.
    if (bundle == nullptr || m_pIntegrator == nullptr) return;
    NotificationBundleIterator it = bundle->GetIterator();
    while (it.MoreNotifications()) {
      const FeatureChangeNotification* change = it.GetNext()->AsFeatureChangeNotification();
      // Only 43 matters here, so other changes in the bundle are passed over.
      if (change->GetSettingIdWithContext().GetLeafFeatureEnum() != 43) continue;
      ICapabilitiesIntegrator& capabilities = m_pIntegrator->GetCapabilitiesIntegrator();
      int lower = 0, upper = 0;
      // When 43 has no range, 5 gets 1 to 9999 instead of keeping an old one.
      if (!capabilities.GetIntegerRange(SettingIdentifier(43), lower, upper)) {
        lower = 1;
        upper = 9999;
      }
      capabilities.SetIntegerRange(SettingIdentifier(5), lower, upper);
      // Counts matching changes and not bundles, so a test can tell whether 43 was announced more
      // than once.
      ++copiesRangeUpdates;
    }
  }

  int copiesRangeUpdates = 0;
  DataModelObserverInterfaces* m_pObservers = nullptr;

 private:
  std::vector<std::string>& m_calls;
  SourceDataIntegratorInterfaces* m_pIntegrator = nullptr;
};

// A source that only records its calls and brings another source along.
class PlainSource : public DataSource {
 public:
  // The brought source is not owned: the caller keeps it alive while the model uses it. Null means
  // that there is none.
  PlainSource(std::string name, std::vector<std::string>& calls, DataSource* pBrought = nullptr)
      : m_name(std::move(name)), m_calls(calls), m_pBrought(pBrought) {}

  // The model asks for further sources here, and the one brought along then takes part in the
  // later steps like those passed in directly.
  void ProvideAdditionalDataSourceObjects(std::vector<DataSource*>& additional) override {
    if (m_pBrought != nullptr) additional.push_back(m_pBrought);
  }
  void IntegrateSourceData(SourceDataIntegratorInterfaces& integrator) override {
    m_calls.push_back(m_name + ":integrate");
    // Gives 46 a default that differs from the model's own 5420, so a test can see that the
    // source's default took effect.
    integrator.GetDefaultSettings().GetOptionFeature(FeatureId(46)).SetValue(ValueId(5421));
  }
  void UpdateCurrentSettings(FeatureServices&) override { m_calls.push_back(m_name + ":update"); }

 private:
  std::string m_name;
  std::vector<std::string>& m_calls;
  DataSource* m_pBrought;
};

// All sources integrate before the first one updates, so an update can rely on what every source
// has declared. The brought source comes after the one that brought it, and registering for
// current settings comes last.
TEST(PopulationTest, SourcesAreCalledInOrderAndIntegrateBeforeTheyUpdate) {
  DataModelManager model(coldratest::SmallModel());
  model.SetStrictObserverChecks(true);
  std::vector<std::string> calls;
  ScaleSource scale(calls);
  PlainSource brought("brought", calls);
  PlainSource plain("plain", calls, &brought);

  model.PopulateFromSourceData({&scale, &plain}, true);

  EXPECT_EQ(calls, (std::vector<std::string>{"scale:register-integrate", "scale:integrate", "plain:integrate",
                                             "brought:integrate", "scale:unregister-integrate", "scale:update",
                                             "plain:update", "brought:update", "scale:register-current"}));
  EXPECT_EQ(model.GetFeatureServices().GetRegistrationCount(scale), 0u);
}

// Follows one population through to its results: supported features, the current value next to the
// default, the copied range, and a constraint that takes effect when a setting changes.
TEST(PopulationTest, SourcesDeclareFeaturesCapabilitiesDefaultsAndConstraints) {
  DataModelManager model(coldratest::SmallModel());
  std::vector<std::string> calls;
  ScaleSource scale(calls);
  PlainSource plain("plain", calls);
  model.PopulateFromSourceData({&scale, &plain}, true);
  FeatureServices& services = model.GetFeatureServices();

  EXPECT_TRUE(services.IsFeatureSupported(SettingIdentifier(2, 4), true));
  EXPECT_TRUE(services.GetCapabilitiesNode(SettingIdentifier(4)).IsSelectable());
  EXPECT_EQ(services.GetCapabilitiesNode(SettingIdentifier(4)).GetKind(), FEATURE_KIND_INTEGER);
  int scaleValue = 0;
  EXPECT_TRUE(services.GetIntegerFeature(SettingIdentifier(4)).GetValue(scaleValue));
  EXPECT_EQ(scaleValue, 80) << "the source's current value";
  EXPECT_TRUE(services.GetIntegerFeature(SettingIdentifier(4)).GetDefaultValue(scaleValue));
  EXPECT_EQ(scaleValue, 100);
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(46)).GetValue(), ValueId(5421))
      << "the current settings start from the defaults the sources gave";

  EXPECT_EQ(scale.copiesRangeUpdates, 1) << "the file's range of 43 is announced once, after all sources";
  int lower = 0, upper = 0;
  // The upper bound of 999 shows that the range came from 43, because the fallback in
  // ProcessNotification would have given 9999.
  EXPECT_TRUE(services.GetIntegerFeature(SettingIdentifier(5)).GetIntegerRange(lower, upper));
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 999);

  // One constraint means that feature 28 was present when the source asked for it.
  ASSERT_EQ(model.GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator().GetConstraints().size(), 1u);
  OptionFeatureRef negative = services.GetOptionFeature(SettingIdentifier(28));
  // The value is still offered here, because 216 is not on yet. The capabilities are fetched again
  // after it is set, since the constraint changes the answer.
  EXPECT_TRUE(negative.GetOptionCapabilities().ValueIsSupported(ValueId(5200)));
  services.GetBooleanFeature(SettingIdentifier(216)).SetValue(true);
  const OptionCapability whileBooklet = negative.GetOptionCapabilities();
  EXPECT_FALSE(whileBooklet.ValueIsSupported(ValueId(5200))) << "the constraint holds while booklet is on";
  // A constrained value stays in the list and is marked, not taken out. Both values are still
  // counted, and the first one, 5200, carries the mark.
  ASSERT_EQ(whileBooklet.GetNumberOfValues(), 2u);
  EXPECT_EQ(whileBooklet.GetOptionWithState(0).state, OPTION_STATE_CONSTRAINED);
  EXPECT_TRUE(whileBooklet.ValueIsSupported(ValueId(5201)));
}

// Current values are checked after the sources have updated them. This source declares no
// defaults, so the model's own apply: 46 falls back to 5420 and 193 to 7165.
TEST(PopulationTest, ValidationGivesUnspecifiedOrUnofferedOptionsTheirDefault) {
  DataModelManager model(coldratest::SmallModel());
  class Invalidating : public DataSource {
   public:
    void IntegrateSourceData(SourceDataIntegratorInterfaces&) override {}
    void UpdateCurrentSettings(FeatureServices& services) override {
      // 5499 is not among the values offered for 46, while the next line covers the other case, an
      // option left without a specified value.
      services.GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5499));
      services.GetOptionFeature(SettingIdentifier(210, 193)).SetIsSpecified(false, false);
    }
  } source;
  model.PopulateFromSourceData({&source}, true);
  FeatureServices& services = model.GetFeatureServices();
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(46)).GetValue(), ValueId(5420));
  EXPECT_EQ(services.GetOptionFeature(SettingIdentifier(210, 193)).GetValue(), ValueId(7165));
}

// The two parts of the first condition are joined by or, so one is enough. The model does not
// support 999, and its option counts that as met, so the constraint holds whatever the value of
// 46.
TEST(PopulationTest, ConstraintsCanRemoveCapabilitiesAndCountUnsupportedSettings) {
  DataModelManager model(coldratest::SmallModel());
  // The constraint goes straight to the model's integrator, without a data source or a population
  // run.
  IConstraintsIntegratorMkII& constraints = model.GetSourceDataIntegratorInterfaces().GetConstraintsIntegrator();
  // While sides is two-sided or the unsupported feature 999 (counted as
  // met), the stapling value is removed.
  constraints.AddConstraint(QlvSharedPtr<ConstraintMkIIDefinition>(new ConstraintMkIIDefinition(
      Condition(ConstrainableFeature(46), COMPARISON_IN_SET, std::vector<ValueId>{ValueId(5421), ValueId(5422)}) |
          Condition(ConstrainableFeature(999), COMPARISON_EQUAL, true,
                    ConditionOptions(UNSUPPORTED_FEATURE_MEETS_CONDITION)),
      Condition(ConstrainableFeature(144), COMPARISON_IN_SET, std::vector<ValueId>{ValueId(6254)}),
      ConstraintMkIIOptions(CONSTRAINT_OPTION_REMOVE_CAPABILITY))));
  std::vector<ValueId> offered;
  // With the remove option the value 6254 disappears from the supported values instead of being
  // listed as constrained, which leaves 6250.
  model.GetSettingsServices().GetSupportedValues(SettingIdentifier(144), offered);
  EXPECT_EQ(offered, std::vector<ValueId>{ValueId(6250)}) << "999 is unsupported and counts as met";
}

}  // namespace
