// Observers of a data model: what they hear and in which order, mass sets,
// events, unregistering during delivery and while a callback runs on
// another thread, and observers destroyed without unregistering.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Brannel/IObserver.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/NotificationBundle.h"
#include "tests/outside/Coldra/TestModel.h"
#include "tests/support/ReportRecorder.h"

namespace {

// Each test registers recording observers on a small model, changes features or raises events, and
// compares the log the observers share with the expected lines in order. The fixture holds the
// model, its services and the log, while the observers are locals of the test and so end before
// the model does. A change reaches an observer as a bundle even when a single feature changed, and
// an event arrives by itself. Hooks on the recorder let a test act from inside a delivery, by
// unregistering, setting another feature or blocking. The fixture turns on strict checks, so once
// an observer has gone out of scope, no change it was registered for may follow unless the test
// turns them off.
const SettingsInstanceId CURRENT(SETTINGS_INSTANCE_CURRENT);
const FeatureChangeId VALUE_CHANGE(FEATURE_CHANGE_VALUE);

// Records what it hears: one line per notification, "name:leaf" for a
// change and "name:event" for an event, into a log shared by observers.
class RecordingObserver : public IObserver {
 public:
  // The log is kept by reference, so it must outlive the observer. Several observers writing to
  // one log is what makes the order between them visible.
  RecordingObserver(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

  // The number is stored once per call and the log gets one line per change, so a bundle of three
  // changes adds one number and three lines. Tests compare both to tell deliveries from changes.
  void ProcessNotification(const INotification& notification, unsigned int number) override {
    numbers.push_back(number);
    if (const EventNotification* event = notification.AsEventNotification()) {
      m_log.push_back(m_name + ":event" + std::to_string(event->GetEventId().GetEventEnum()));
    } else if (const NotificationBundle* bundle = notification.AsNotificationBundle()) {
      ++bundles;
      NotificationBundleIterator it = bundle->GetIterator();
      while (it.MoreNotifications()) {
        const FeatureChangeNotification* change = it.GetNext()->AsFeatureChangeNotification();
        // ASSERT_NE returns from this callback alone, not from the test. The rest of the bundle
        // would then go unlogged and the hook would not run.
        ASSERT_NE(change, nullptr);
        m_log.push_back(m_name + ":" + std::to_string(change->GetSettingIdWithContext().GetLeafFeatureEnum()));
      }
    }
    // The hook runs after logging, so the line is there even if the hook unregisters this observer
    // or blocks. Calling an empty std::function throws, hence the check.
    if (onNotification) onNotification();
  }

  std::function<void()> onNotification;
  std::vector<unsigned int> numbers;
  int bundles = 0;

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

class ObserversTest : public ::testing::Test {
 protected:
  // The services are a reference into the model. Members are initialised in declaration order, so
  // m_model has to stay declared before m_services.
  ObserversTest() : m_model(coldratest::SmallModel()), m_services(m_model.GetFeatureServices()) {
    m_model.SetStrictObserverChecks(true);
  }

  // Sets feature 46, the one most tests watch. A test that wants a second notification has to pass
  // a different value, since setting the same value again is not a change.
  void SetSides(int value) { m_services.GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(value)); }

  DataModelManager m_model;
  FeatureServices& m_services;
  std::vector<std::string> m_log;
};

// The observer named second registers before first, so the expected log can come out right only if
// delivery follows the order of registration and not names or numbers.
TEST_F(ObserversTest, ObserversHearTheirChangesInRegistrationOrder) {
  RecordingObserver first("first", m_log);
  RecordingObserver second("second", m_log);
  RecordingObserver trays("trays", m_log);
  m_services.RegisterObserver(second, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 11);
  // The longer identifier (2, 46) and the plain 46 lead to the same feature, so one change of 46
  // reaches both registrations.
  m_services.RegisterObserver(first, CURRENT, SettingIdentifier(2, 46), VALUE_CHANGE, 22);
  m_services.RegisterObserver(trays, CURRENT, SettingIdentifier(210, 193), VALUE_CHANGE, 33);

  SetSides(5421);
  SetSides(5421);  // no change, no notification
  m_services.GetOptionFeature(SettingIdentifier(210, 168)).SetValue(ValueId(6430));  // nobody's
  m_services.GetOptionFeature(SettingIdentifier(210, 193)).SetValue(ValueId(7147));

  EXPECT_EQ(m_log, (std::vector<std::string>{"second:46", "first:46", "trays:193"}));
  // One entry shows that the repeated 5421 was not delivered. The value is the number given at
  // registration, handed back unchanged.
  EXPECT_EQ(second.numbers, std::vector<unsigned int>{11});
  EXPECT_EQ(first.numbers, std::vector<unsigned int>{22});
}

// A registration on a collection hears changes of features nested in it: 172 changes inside
// 210/164 and is heard through 210. An indexed registration hears its own list item and also
// changes to the list as a whole.
TEST_F(ObserversTest, RegistrationsCoverTheCollectionsAroundAndInside) {
  RecordingObserver collection("collection", m_log);
  RecordingObserver firstTray("tray0", m_log);
  m_services.RegisterObserver(collection, CURRENT, SettingIdentifier(210), VALUE_CHANGE, 1);
  // The identifier is built in steps: list 192, item 0, then feature 855 inside that item. The
  // same feature in another item is a different setting.
  SettingIdentifier firstTrayState(FeatureId(192), 0u);
  firstTrayState.PushFeature(855);
  m_services.AddIndexedFeatureChangeObserver(firstTray, CURRENT, firstTrayState, VALUE_CHANGE, 2);

  m_services.GetDimensionFeature(SettingIdentifier(210, 164, 172)).SetValue(Dimension(100, 5));
  ListOfValuesRef trays = m_services.GetListOfValues(SettingIdentifier(192));
  // This line makes two changes. Adding the item changes list 192, which tray0 hears, and setting
  // 855 in the new item goes unheard because its index is 1.
  trays.CreateListOfFeatures().GetOptionFeature(FeatureId(855)).SetValue(ValueId(9849));  // item 1: not tray 0
  trays.GetListOfFeatures(0).GetOptionFeature(FeatureId(855)).SetValue(ValueId(9849));

  EXPECT_EQ(m_log, (std::vector<std::string>{"collection:172", "tray0:192", "tray0:855"}))
      << "adding an item changes the list (which the indexed registration lies inside)";
}

// Changes inside a mass set are held back and handed over together, in the order they were made.
TEST_F(ObserversTest, AMassSetDeliversOneBundleAtTheEnd) {
  RecordingObserver observer("observer", m_log);
  m_services.RegisterObserver(observer, CURRENT, SettingIdentifier(46), 5);  // any kind of change
  m_services.RegisterObserver(observer, CURRENT, SettingIdentifier(43), VALUE_CHANGE, 6);

  // Begin and end calls have to balance. With two begins, the first end closes just the inner
  // level and nothing is delivered yet.
  m_services.BeginMassSet();
  m_services.BeginMassSet();
  SetSides(5422);
  m_services.GetIntegerFeature(SettingIdentifier(43)).SetValue(4);
  m_services.EndMassSet();
  EXPECT_TRUE(m_log.empty()) << "nested mass sets deliver at the outermost end";
  // This second change of 46 still falls inside the outer mass set. The bundle does not merge it
  // with the first one, so the log reads 46, 43, 46.
  SetSides(5421);
  m_services.EndMassSet();

  EXPECT_EQ(m_log, (std::vector<std::string>{"observer:46", "observer:43", "observer:46"}));
  EXPECT_EQ(observer.bundles, 1);
  // The observer is registered under 5 and 6 and both registrations match, yet it is called once,
  // with 5, the number of the earlier registration.
  EXPECT_EQ(observer.numbers, std::vector<unsigned int>{5});
}

// The listener holds two registrations for event 21041, under 26023 and 99. The first raise calls
// it once with 26023, the second, after that registration is removed, once with 99, and the third
// not at all.
TEST_F(ObserversTest, EventsReachTheirObserversOnce) {
  RecordingObserver listener("listener", m_log);
  RecordingObserver other("other", m_log);
  m_services.AddEventObserver(listener, EventId(21041), 26023);
  m_services.RegisterObserver(listener, EventId(21041), 99);
  // This observer waits for a different event and must stay out of the log.
  m_services.AddEventObserver(other, EventId(21002), 1);

  m_services.RaiseEvent(EventId(21041));
  // The number is part of what identifies a registration: removing 26023 leaves the one made under
  // 99 in place.
  m_services.RemoveEventObserver(listener, EventId(21041), 26023);
  m_services.RaiseEvent(EventId(21041));
  m_services.UnregisterObserver(listener, EventId(21041), 99);
  m_services.RaiseEvent(EventId(21041));

  EXPECT_EQ(m_log, (std::vector<std::string>{"listener:event21041", "listener:event21041"}));
  EXPECT_EQ(listener.numbers, (std::vector<unsigned int>{26023, 99}));
}

// On the first change once logs and removes itself, stopper logs and removes later, and later is
// not called although it was registered when delivery began. On the second change stopper is the
// one observer left.
TEST_F(ObserversTest, AnObserverMayUnregisterItselfOrOthersDuringDelivery) {
  RecordingObserver once("once", m_log);
  RecordingObserver stopper("stopper", m_log);
  RecordingObserver later("later", m_log);
  m_services.RegisterObserver(once, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
  m_services.RegisterObserver(stopper, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 2);
  m_services.RegisterObserver(later, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 3);
  once.onNotification = [&] { m_services.UnregisterObserver(once, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1); };
  // This hook runs on both changes, so the second time it unregisters a registration that is
  // already gone. The test relies on that being accepted.
  stopper.onNotification = [&] {
    m_services.UnregisterObserver(later, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 3);
  };

  SetSides(5421);
  SetSides(5422);

  EXPECT_EQ(m_log, (std::vector<std::string>{"once:46", "stopper:46", "stopper:46"}))
      << "'later' is unregistered before its turn; 'once' hears only the first change";
}

// The first callback, for 46, sets 43 while delivery is still going on, and that change must reach
// the same observer as a second notification.
TEST_F(ObserversTest, ChangesMadeDuringDeliveryAreDeliveredToo) {
  RecordingObserver chain("chain", m_log);
  m_services.RegisterObserver(chain, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
  m_services.RegisterObserver(chain, CURRENT, SettingIdentifier(43), VALUE_CHANGE, 2);
  bool first = true;
  chain.onNotification = [&] {
    if (!first) return;
    // The flag is cleared before the feature is set, so a callback caused by that set finds it
    // already false and does not set the feature again.
    first = false;
    m_services.GetIntegerFeature(SettingIdentifier(43)).SetValue(3);
  };
  SetSides(5421);
  EXPECT_EQ(m_log, (std::vector<std::string>{"chain:46", "chain:43"}));
}

// Once unregistering has returned, the owner may destroy the observer, so the call has to wait for
// a callback that is still running on another thread. One thread is held inside the callback while
// a second one unregisters.
TEST_F(ObserversTest, UnregisteringWaitsForACallbackInFlightOnAnotherThread) {
  RecordingObserver slow("slow", m_log);
  m_services.RegisterObserver(slow, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
  std::promise<void> entered;
  std::atomic<bool> release{false};
  std::atomic<bool> callbackDone{false};
  slow.onNotification = [&] {
    // A promise can be fulfilled once, and a second set_value throws. The test therefore makes a
    // single change of 46.
    entered.set_value();
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    callbackDone = true;
  };

  std::thread setter([&] { SetSides(5422); });
  // Waiting here makes sure the callback has really begun before the other thread tries to
  // unregister.
  entered.get_future().wait();
  std::atomic<bool> unregistered{false};
  std::thread unregistering([&] {
    m_services.UnregisterObserver(slow, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
    unregistered = true;
  });
  // The pause gives a call that does not wait enough time to set its flag. A thread that starts
  // late leaves the flag false, so a slow machine does not fail the check.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(unregistered) << "the callback is still running";
  // The release has to come before the joins, because the setter loops until it sees the flag and
  // the unregistering thread waits for the setter's callback.
  release = true;
  unregistering.join();
  setter.join();
  EXPECT_TRUE(callbackDone);
  EXPECT_EQ(m_services.GetRegistrationCount(slow), 0u);
}

// With strict checks off, a registration left behind by a destroyed observer is passed over, and
// observers registered after it still get their notification.
TEST_F(ObserversTest, ADestroyedObserverIsSkippedAndReportedOutsideStrictMode) {
  m_model.SetStrictObserverChecks(false);
  // The recorder has to exist before the changes that follow, since the report is made during
  // delivery.
  testsupport::ReportRecorder reports;
  // The survivor is created before the inner block, so it cannot be placed at the address that the
  // destroyed observer leaves free.
  RecordingObserver survivor("survivor", m_log);
  {
    RecordingObserver forgotten("forgotten", m_log);
    m_services.RegisterObserver(forgotten, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
  }
  m_services.RegisterObserver(survivor, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 2);
  SetSides(5421);
  SetSides(5422);
  EXPECT_EQ(m_log, (std::vector<std::string>{"survivor:46", "survivor:46"}));
  // Two changes were made and one report came, because the first delivery dropped the stale
  // registration.
  EXPECT_EQ(reports.Assertions().size(), 1u) << "reported once; the registrations are dropped";
}

// The test makes its own model inside the death statement and does without the fixture, so what
// aborts belongs to the child process alone.
TEST(ObserversDeathTest, StrictModeStopsWhenANotificationWouldReachADestroyedObserver) {
  // In this style the child starts the test program afresh instead of continuing from a fork,
  // which matters when the process may already have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child has to die and its error output has to match the text given last. The statement is a
  // macro argument, so a comma outside parentheses in the block would split it.
  EXPECT_DEATH(
      {
        DataModelManager model(coldratest::SmallModel());
        model.SetStrictObserverChecks(true);
        std::vector<std::string> log;
        {
          RecordingObserver forgotten("forgotten", log);
          model.GetFeatureServices().RegisterObserver(forgotten, CURRENT, SettingIdentifier(46), VALUE_CHANGE, 1);
        }
        model.GetFeatureServices().GetOptionFeature(SettingIdentifier(46)).SetValue(ValueId(5421));
      },
      "destroyed without unregistering");
}

// Changes can be announced without setting a value. A registration matches on settings instance,
// setting and kind of change together, so two of the three announcements below are heard.
TEST_F(ObserversTest, AnnouncedChangesReachTheirObserversAndAMassSetMakesOneBundle) {
  RecordingObserver support("support", m_log);
  const SettingsInstanceId capabilities(SETTINGS_INSTANCE_CAPABILITIES);
  const FeatureChangeId supportChange(FEATURE_CHANGE_SUPPORT);
  m_services.AddFeatureChangeObserver(support, capabilities, SettingIdentifier(45), supportChange, 26021);
  m_services.AddEventObserver(support, EventId(21041), 26023);
  m_services.AddFeatureChangeObserver(support, capabilities, SettingIdentifier(201), supportChange, 26021);

  // Registrations are listed in the order they were made, with features and events mixed: 45, then
  // event 21041, then 201.
  const std::vector<ObserverRegistrationInfo> registrations = m_services.GetRegistrations(support);
  // The entries are indexed right below, so a wrong count has to end the test here.
  ASSERT_EQ(registrations.size(), 3u);
  EXPECT_EQ(registrations[0].setting, SettingIdentifier(45));
  EXPECT_TRUE(registrations[1].isEvent);
  EXPECT_EQ(registrations[1].eventEnum, 21041);
  EXPECT_EQ(registrations[2].setting, SettingIdentifier(201));
  EXPECT_EQ(registrations[2].changeEnum, FEATURE_CHANGE_SUPPORT);

  m_services.BeginMassSet();
  // The announcement names 45 by its longer path, and the registration made on plain 45 still
  // matches.
  m_services.PostFeatureChange(capabilities, SettingIdentifier(2, 45), supportChange);
  m_services.PostFeatureChange(capabilities, SettingIdentifier(201), supportChange);
  // Setting and instance match the registration on 201, but the kind of change is value and not
  // support, so this one is filtered out of the bundle.
  m_services.PostFeatureChange(capabilities, SettingIdentifier(201), FeatureChangeId(FEATURE_CHANGE_VALUE));
  m_services.EndMassSet();
  EXPECT_EQ(support.bundles, 1);
  EXPECT_EQ(m_log, (std::vector<std::string>{"support:45", "support:201"})) << "the value change is not theirs";
}

// Holders of a pointer to the interfaces can ask whether the model behind it still exists before
// they use it.
TEST(ObserverInterfaces, AreKnownAliveOnlyWhileTheirModelLives) {
  const DataModelObserverInterfaces* interfaces = nullptr;
  {
    DataModelManager model(coldratest::SmallModel());
    interfaces = &model.GetFeatureServices();
    EXPECT_TRUE(DataModelObserverInterfaces::IsAlive(interfaces));
  }
  // The pointer dangles by now, so IsAlive has to decide from the address alone and must not read
  // through it.
  EXPECT_FALSE(DataModelObserverInterfaces::IsAlive(interfaces));
  EXPECT_FALSE(DataModelObserverInterfaces::IsAlive(nullptr));
}

}  // namespace
