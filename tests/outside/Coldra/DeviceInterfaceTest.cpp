// The device interface against the scripted device: what a population
// takes from the device, what a silent or broken device shows, refreshes
// at the period and on request, and observers called on the model's own
// thread when the model's owner asks for it.
#include "outside/Coldra/DeviceInterface.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "outside/Brannel/IObserver.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/DataModelDefinition.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/NotificationBundle.h"
#include "outside/Brannel/UtcTime.h"
#include "platform/Clock.h"
#include "platform/Time.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScriptedDevice.h"
#include "tests/support/WaitUntil.h"

namespace {

using testsupport::ScriptedDevice;
using Behaviour = ScriptedDevice::Behaviour;

// Each test builds a DeviceModel on an address, calls Populate, and then reads the outcome through
// FeatureServices or the DeviceInterface. Later states come in through refreshes that run on
// another thread, so the tests wait before they assert. A request count shows only that the device
// was asked; a test that needs the new values waits for the model itself to show them. Connection
// 8203 is how a missing or rejected answer is recognised. Observers are passed by reference, so
// each is unregistered at the end of its test or outlives the model. The tests on jobs and alerts
// use the second model text, which has the two lists.
constexpr std::string_view DEVICE_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 421, "name": "device-connection", "kind": "option",
        "values": [ { "id": 8200, "name": "idle" }, { "id": 8201, "name": "connecting" },
                    { "id": 8202, "name": "connected" }, { "id": 8203, "name": "lost" } ],
        "default": "idle" },
      { "id": 828, "name": "device-web-page", "kind": "string", "supported": false, "maxLength": 2048 },
      { "id": 830, "name": "support-branding", "kind": "option", "supported": false,
        "values": [ { "id": 9830, "name": "maker" }, { "id": 9831, "name": "partner" } ] },
      { "id": 43, "name": "copies", "kind": "integer", "range": [1, 999], "default": 1 }
    ]
  }
})json";

// The same with the device's job list (866) and alerts (879).
constexpr std::string_view LIST_MODEL = R"json({
  "format": "qelvo-model",
  "formatVersion": 1,
  "dataModel": {
    "features": [
      { "id": 421, "name": "device-connection", "kind": "option",
        "values": [ { "id": 8200, "name": "idle" }, { "id": 8201, "name": "connecting" },
                    { "id": 8202, "name": "connected" }, { "id": 8203, "name": "lost" } ],
        "default": "idle" },
      { "id": 866, "name": "device-jobs", "kind": "list-of-values",
        "item": { "kind": "list-of-features", "features": [
          { "id": 867, "name": "job-id", "kind": "integer", "range": [0, 2147483647] },
          { "id": 78, "name": "job-name", "kind": "string" },
          { "id": 278, "name": "job-owner", "kind": "string" },
          { "id": 279, "name": "job-state", "kind": "option",
            "values": [ { "id": 8356, "name": "processing" }, { "id": 8359, "name": "completed" } ] },
          { "id": 868, "name": "job-state-reasons", "kind": "list-of-values",
            "item": { "kind": "option", "values": [ { "id": 10193, "name": "printing" },
                                                    { "id": 10205, "name": "warnings" } ] } },
          { "id": 716, "name": "job-tag", "kind": "string" },
          { "id": 281, "name": "job-pages", "kind": "integer", "range": [0, 100000] },
          { "id": 836, "name": "job-submitted", "kind": "date-time" } ] } },
      { "id": 879, "name": "device-alerts", "kind": "list-of-values",
        "item": { "kind": "list-of-features", "features": [
          { "id": 881, "name": "alert-title", "kind": "string" },
          { "id": 883, "name": "alert-severity", "kind": "option", "values": [ { "id": 9940, "name": "error" } ] },
          { "id": 886, "name": "alert-kind", "kind": "option", "values": [ { "id": 9951, "name": "supplies" } ] } ] } }
    ]
  }
})json";

// A data model with the device interface as its one source.
struct DeviceModel {
  // The bytes of the address are widened one by one to char16_t, which keeps the text intact only
  // while it is ASCII, as the addresses here are. Tests that need the job list or the alerts have
  // to pass LIST_MODEL, because the default model has neither.
  explicit DeviceModel(const std::string& address, std::string_view modelText = DEVICE_MODEL)
      : model(DataModelDefinition::LoadFromText(modelText, u"device test model")),
        device(u"Printer", CQString(std::u16string(address.begin(), address.end())), nullptr, 1, 3, product,
               nullptr, u"", u"", false) {}

  // Tests read the connection and the request count right after this call without waiting, so the
  // first answer, or the failure to get one, has to be in the model when it returns.
  void Populate() { model.PopulateFromSourceData({&device}, true); }
  // Reads feature 421 from the data model and not from the device object, so it shows what the
  // device's answer wrote there: one of 8200 to 8203.
  int Connection() { return Features().GetOptionFeature(SettingIdentifier(421)).GetValue().GetValueEnum(); }
  FeatureServices& Features() { return model.GetFeatureServices(); }

  // The order of these members matters. They are built from top to bottom, so product exists when
  // the device's constructor receives it, and they are destroyed in reverse, so the device is gone
  // before the model that its refreshes write to.
  ProductData product;
  DataModelManager model;
  DeviceInterface device;
};

// Every test gets its own scripted device, so request counts start at zero and no state or
// behaviour carries over from one test to the next.
class DeviceInterfaceTest : public ::testing::Test {
 protected:
  // A silent device is given up on quickly.
  testsupport::ScopedEnvironment m_timeout{"PLATFORM_DEVICE_TIMEOUT_MS", "300"};
  // Declared after m_timeout, so the short timeout is already in the environment when the device
  // and, later, the model are built.
  ScriptedDevice m_device;
};

TEST_F(DeviceInterfaceTest, PopulationTakesTheDeviceState) {
  // Two of these settings do not fit the model: no feature has the id 4711, and the second 830
  // gives a string to an option feature. Both are passed over without spoiling the rest, so the
  // branding stays 9830 and the document still counts as an answer.
  m_device.SetState(R"("connection": 8202, "tracksJobs": true, "settings": [
      {"id": 828, "string": "https://printer.example/"}, {"id": 830, "option": 9830}, {"id": 43, "integer": 7},
      {"id": 4711, "integer": 1}, {"id": 830, "string": "wrong kind"}])");
  DeviceModel model(m_device.Address());
  model.Populate();

  EXPECT_EQ(model.Connection(), 8202);
  EXPECT_TRUE(model.device.DoesPrinterTrackJobs());
  EXPECT_TRUE(model.Features().IsFeatureSupported(SettingIdentifier(828))) << "turned on by the device";
  CQString page;
  EXPECT_TRUE(model.Features().GetStringFeature(SettingIdentifier(828)).GetValue(page));
  EXPECT_EQ(page, CQString(u"https://printer.example/"));
  EXPECT_EQ(model.Features().GetOptionFeature(SettingIdentifier(830)).GetValue().GetValueEnum(), 9830);
  int copies = 0;
  EXPECT_TRUE(model.Features().GetIntegerFeature(SettingIdentifier(43)).GetValue(copies));
  EXPECT_EQ(copies, 7);
  // A single request serves the connection, the job tracking and the settings together.
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), 1);
}

// Four cases reach the device and get nothing usable from it; the other four have an address that
// must not lead to a request at all. Both groups end in the same lost state, so only the request
// count tells them apart: it rises by one or stays as it was.
TEST_F(DeviceInterfaceTest, ADeviceThatGivesNoAnswerShowsTheConnectionLost) {
  const struct {
    const char* name;
    Behaviour behaviour;
    bool asked;
    std::string address;  // empty: the scripted device's
  } cases[] = {
      {"silent", Behaviour::kSilent, true, ""},
      {"malformed", Behaviour::kMalformed, true, ""},
      {"over the cap", Behaviour::kOversized, true, ""},
      {"status 500", Behaviour::kError, true, ""},
      {"bare IPv6 address", Behaviour::kAnswer, false, "::1"},
      {"address with a path", Behaviour::kAnswer, false, "127.0.0.1/x"},
      {"address with a line break", Behaviour::kAnswer, false, "127.0.0.1\r\nHost: other"},
      {"empty address", Behaviour::kAnswer, false, "-"},
  };
  // This state is valid and says 8202, so a model that took anything from it would show a
  // different connection, job tracking or a supported feature 828.
  m_device.SetState(R"("connection": 8202, "tracksJobs": true, "settings": [{"id": 828, "string": "http://x/"}])");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_device.SetBehaviour(c.behaviour);
    // The device lives through the whole loop and its counter keeps rising, so each case is
    // measured against the count taken just before it.
    const int before = m_device.RequestCount(ScriptedDevice::kStatePath);
    // An empty entry already means the scripted device's own address, so a dash is used for an
    // address that is really empty; other text is taken as it stands.
    const std::string address = c.address.empty() ? m_device.Address() : c.address == "-" ? "" : c.address;
    DeviceModel model(address);
    model.Populate();
    EXPECT_EQ(model.Connection(), 8203);
    EXPECT_FALSE(model.device.DoesPrinterTrackJobs());
    EXPECT_FALSE(model.Features().IsFeatureSupported(SettingIdentifier(828)));
    EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath) - before, c.asked ? 1 : 0);
  }
}

TEST_F(DeviceInterfaceTest, AStateDocumentWithAMistakeIsNoAnswer) {
  // The rows include connections just outside 8200 to 8203, values of the wrong type, settings
  // with no value or with two, ids and outcomes of 0, and times with a wrong form or a month 13.
  // Setting 421 is refused even with the valid value 8202: the connection has its own key in the
  // document.
  const char* mistakes[] = {
      R"("connection": 8199)",
      R"("connection": 8204)",
      R"("connection": "8202")",
      R"("tracksJobs": 1)",
      R"("settings": {})",
      R"("settings": [{"id": 421, "option": 8202}])",
      R"("settings": [{"id": 828}])",
      R"("settings": [{"id": 828, "string": "a", "integer": 1}])",
      R"("settings": [{"id": 0, "integer": 1}])",
      R"("settings": [{"id": 43, "integer": 1.5}])",
      R"("settings": [{"id": 43, "float": 1}])",
      R"("status": "ready")",
      R"("endedJobs": {})",
      R"("endedJobs": [{"tag": "T1"}])",
      R"("endedJobs": [{"tag": 1, "outcome": 8359}])",
      R"("endedJobs": [{"tag": "T1", "outcome": 0}])",
      R"("endedJobs": [{"tag": "T1", "outcome": 8359, "name": "Doc"}])",
      R"("jobs": {})",
      R"("jobs": [7])",
      R"("jobs": [{"state": "completed"}])",
      R"("jobs": [{"state": 0}])",
      R"("jobs": [{"reasons": 10193}])",
      R"("jobs": [{"id": 1.5}])",
      R"("jobs": [{"colour": true}])",
      R"("jobs": [{"submitted": "2026-03-01 09:30:00"}])",
      R"("jobs": [{"submitted": "2026-13-01T09:30:00Z"}])",
      R"("alerts": [{"severity": "high"}])",
      R"("alerts": [{"code": 1}])",
  };
  for (const char* mistake : mistakes) {
    SCOPED_TRACE(mistake);
    // The valid tracksJobs comes first, so a document applied piece by piece would leave job
    // tracking on; reading false below shows that the document is rejected as a whole. In the row
    // with tracksJobs 1 the key therefore occurs twice.
    m_device.SetState(std::string(R"("tracksJobs": true, )") + mistake);
    DeviceModel model(m_device.Address());
    model.Populate();
    EXPECT_EQ(model.Connection(), 8203);
    EXPECT_FALSE(model.device.DoesPrinterTrackJobs());
  }
  m_device.SetState(R"("connection": 8200)");
  DeviceModel model(m_device.Address());
  model.Populate();
  EXPECT_EQ(model.Connection(), 8200) << "a state without mistakes is an answer";
  EXPECT_FALSE(model.device.DoesPrinterTrackJobs()) << "a device that does not say so tracks no jobs";
}

// The tag goes in through the job record, and the outcome comes back in the same record.
TEST_F(DeviceInterfaceTest, EndedJobsAreFoundByTagWithoutRegardToCase) {
  m_device.SetState(R"("connection": 8202, "tracksJobs": true,
      "endedJobs": [{"tag": "", "outcome": 8358}, {"tag": "Job-7", "outcome": 10197}])");
  DeviceModel model(m_device.Address());
  model.Populate();
  // The empty tag finds nothing although the device lists an ended job with an empty tag, so a job
  // without a tag is not taken for that one. After a miss nOutcome reads 5001, not the 8358 of the
  // untagged entry.
  const struct {
    const char16_t* tag;
    bool found;
    int outcome;
  } cases[] = {{u"job-7", true, 10197}, {u"JOB-7", true, 10197}, {u"Job-8", false, 5001}, {u"", false, 5001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tag, c.tag + std::char_traits<char16_t>::length(c.tag)));
    JobStatus::_CompletedJob job;
    job.strJobTag = CQString(c.tag);
    EXPECT_EQ(model.device.FindCompletedTessalJob(job), c.found);
    EXPECT_EQ(job.nOutcome, c.outcome);
  }

  // A device that stops answering reports no ended job.
  m_device.SetBehaviour(Behaviour::kError);
  model.device.ForcedRefreshDeviceStatus();
  // The refresh runs on another thread, and until its failed answer is taken in the earlier list
  // could still hold Job-7, so the search has to wait for this.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !model.device.IsDeviceAnswering(); }));
  JobStatus::_CompletedJob job;
  job.strJobTag = CQString(u"Job-7");
  EXPECT_FALSE(model.device.FindCompletedTessalJob(job));
}

// Takes the model from connected to lost and back by periodic refreshes alone; none is forced.
TEST_F(DeviceInterfaceTest, RefreshesFollowTheLastPeriodAndTheDevice) {
  DeviceModel model(m_device.Address());
  model.Populate();
  ASSERT_EQ(model.Connection(), 8202);

  model.device.SetRefreshInterval(3600000, 20);  // the shorter period counts
  // Populate made the first request, so four requests mean that at least three came from the 20 ms
  // period. With the other value of one hour they would take three hours.
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, 4));

  // A refresh that meets the silent device has to run into the fixture's 300 ms timeout first, so
  // the change to 8203 can come much later than one 20 ms period.
  m_device.SetBehaviour(Behaviour::kSilent);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return model.Connection() == 8203; }));
  // Read with no wait of its own, so the job tracking must already have changed by the time the
  // model shows 8203. The same holds for the way back to 8202.
  EXPECT_FALSE(model.device.DoesPrinterTrackJobs());
  m_device.SetBehaviour(Behaviour::kAnswer);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return model.Connection() == 8202; }));
  EXPECT_TRUE(model.device.DoesPrinterTrackJobs());
}

TEST_F(DeviceInterfaceTest, AForcedRefreshAsksTheDeviceOnce) {
  DeviceModel model(m_device.Address());
  model.Populate();
  ASSERT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), 1);

  // The new state differs from the 8202 that the device gives by default, so seeing 8201 proves
  // that the second answer was taken in.
  m_device.SetState(R"("connection": 8201, "tracksJobs": true)");
  model.device.ForcedRefreshDeviceStatus();
  // The device can count a request before its answer is in the model, so the connection gets a
  // second wait of its own.
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, 2));
  EXPECT_TRUE(testsupport::WaitUntil([&] { return model.Connection() == 8201; }));
  // The idle period (30 s) keeps further refreshes away.
  EXPECT_EQ(m_device.RequestCount(ScriptedDevice::kStatePath), 2);
}

// Records the thread and the features of each bundle it receives; the
// first call can be held until the test lets it go.
class ThreadRecordingObserver : public IObserver {
 public:
  // Waits on hold before taking the lock, so a held call does not block the test in Calls. Once
  // release is set the future stays ready and later calls pass straight through. Each call adds
  // one thread, but only feature changes inside a bundle add to features.
  void ProcessNotification(const INotification& notification, unsigned int) override {
    hold.wait();
    std::lock_guard guard(lock);
    threads.push_back(std::this_thread::get_id());
    if (const NotificationBundle* bundle = notification.AsNotificationBundle()) {
      for (std::size_t i = 0; i < bundle->GetCount(); ++i)
        if (const FeatureChangeNotification* change = bundle->GetAt(i)->AsFeatureChangeNotification())
          features.push_back(change->GetSettingIdWithContext().GetLeafFeatureEnum());
    }
  }
  // Takes the lock because tests poll this while the delivering thread may be adding entries.
  std::size_t Calls() {
    std::lock_guard guard(lock);
    return threads.size();
  }

  // Must be declared before hold, whose initialiser takes the future from it. It can be set only
  // once per observer, since a second set_value throws.
  std::promise<void> release;
  // Shared, because wait is called on it again for each notification.
  std::shared_future<void> hold = release.get_future().share();
  // Guards threads and features, which the delivering thread writes and the test reads.
  std::mutex lock;
  std::vector<std::thread::id> threads;
  std::vector<int> features;
};

// While the observer is held, four changes queue up: 43, 421 and 43 from the test's thread, then
// 421 from the device's refresh. Each arrives in a call of its own, hence the wait for exactly 4
// calls.
TEST_F(DeviceInterfaceTest, ObserversAreCalledOnTheModelsOwnThreadWhenAskedFor) {
  DeviceModel model(m_device.Address());
  model.Populate();
  model.model.DeliverNotificationsOnOwnThread();
  ThreadRecordingObserver observer;
  model.Features().RegisterObserver(observer, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier(421),
                                    FeatureChangeId(FEATURE_CHANGE_VALUE), 26018);
  model.Features().RegisterObserver(observer, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier(43),
                                    FeatureChangeId(FEATURE_CHANGE_VALUE), 26018);

  // The changing thread does not wait for the observer, which is held.
  EXPECT_TRUE(model.Features().GetIntegerFeature(SettingIdentifier(43)).SetValue(3));
  // Moves the connection away from 8202 so that the refresh has something to change. The device
  // still answers 8202, and without this step the refresh would find that value already in place.
  EXPECT_TRUE(model.Features().GetOptionFeature(SettingIdentifier(421)).SetValue(ValueId(8200)));
  EXPECT_TRUE(model.Features().GetIntegerFeature(SettingIdentifier(43)).SetValue(4));
  // The device's refresh comes from its own thread and is delivered on the
  // same thread as the rest.
  model.device.ForcedRefreshDeviceStatus();
  // The observer is still held here, so seeing 8202 also shows that the refresh thread is not
  // blocked by it. It also fixes the order: the refresh's change is the fourth before delivery is
  // let go.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return model.Connection() == 8202; }));
  observer.release.set_value();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return observer.Calls() == 4; }));

  std::lock_guard guard(observer.lock);
  EXPECT_EQ(observer.features, (std::vector<int>{43, 421, 43, 421})) << "in the order of the changes";
  for (const std::thread::id& thread : observer.threads) {
    EXPECT_NE(thread, std::this_thread::get_id());
    EXPECT_EQ(thread, observer.threads.front());
  }
  model.Features().UnregisterObserver(observer);
}

TEST_F(DeviceInterfaceTest, WithoutBeingAskedObserversAreCalledOnTheChangingThread) {
  DeviceModel model(m_device.Address());
  model.Populate();
  ThreadRecordingObserver observer;
  // Released before the first change, because the observer runs on this very thread and would
  // otherwise wait for a release that the thread could never reach.
  observer.release.set_value();
  model.Features().RegisterObserver(observer, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier(43),
                                    FeatureChangeId(FEATURE_CHANGE_VALUE), 1);
  EXPECT_TRUE(model.Features().GetIntegerFeature(SettingIdentifier(43)).SetValue(5));
  // No wait is needed: SetValue returns only after the observer was called.
  ASSERT_EQ(observer.Calls(), 1u);
  EXPECT_EQ(observer.threads.front(), std::this_thread::get_id());
  model.Features().UnregisterObserver(observer);
}

TEST_F(DeviceInterfaceTest, QueuedNotificationsStillArriveWhenTheModelGoes) {
  // Declared outside the block so that it outlives the model, whose destruction still calls it.
  ThreadRecordingObserver observer;
  {
    DeviceModel model(m_device.Address());
    model.Populate();
    model.model.DeliverNotificationsOnOwnThread();
    model.Features().RegisterObserver(observer, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier(43),
                                      FeatureChangeId(FEATURE_CHANGE_VALUE), 1);
    // The values 2 to 6 make five changes, which is the number of calls expected at the end.
    for (int copies = 2; copies <= 6; ++copies)
      model.Features().GetIntegerFeature(SettingIdentifier(43)).SetValue(copies);
    // Has to happen before the block ends. The model's destruction delivers the queue, and with
    // the observer still held it would not finish.
    observer.release.set_value();
    // The model goes with the observer still registered: its queue is
    // delivered first.
  }
  // Read without waiting, since the last delivery is over once the model is destroyed.
  EXPECT_EQ(observer.Calls(), 5u);
}

// What the list of a job holds: (feature, text) with an empty text for an
// unspecified feature.
std::vector<std::pair<int, std::string>> JobItem(FeatureServices& features, unsigned int index) {
  // The pairs come out in the fixed order 78, 716, 867, 281, 279, 868, 836, and the vectors that
  // tests compare with have to follow it. The job's owner, 278, is not read.
  const ListOfFeaturesRef job = features.GetListOfValues(SettingIdentifier(866)).GetListOfFeatures(index);
  std::vector<std::pair<int, std::string>> values;
  for (int feature : {78, 716}) {
    CQString text;
    values.emplace_back(feature, job.GetStringFeature(FeatureId(feature)).GetValue(text) ? text.ToUtf8() : "");
  }
  // Shared by both integer reads, but used only when GetValue returns true, so the job id cannot
  // show up as the page count.
  int number = 0;
  values.emplace_back(867, job.GetIntegerFeature(FeatureId(867)).GetValue(number) ? std::to_string(number) : "");
  values.emplace_back(281, job.GetIntegerFeature(FeatureId(281)).GetValue(number) ? std::to_string(number) : "");
  // IsSpecified is asked first, since the value is meaningful here only for a specified option.
  const OptionFeatureRef state = job.GetOptionFeature(FeatureId(279));
  values.emplace_back(279, state.IsSpecified() ? std::to_string(state.GetValue().GetValueEnum()) : "");
  const ListOfValuesRef reasons = job.GetListOfValues(FeatureId(868));
  std::string reasonText;
  // Each reason is followed by a semicolon, so 10193 and 10205 give "10193;10205;". A list without
  // items gives an empty text, the same as an unspecified feature.
  for (unsigned int i = 0; i < reasons.GetNumItems(); ++i)
    reasonText += std::to_string(reasons.GetOptionFeature(i).GetValue().GetValueEnum()) + ";";
  values.emplace_back(868, reasonText);
  FILETIME submitted{};
  values.emplace_back(836, job.GetDateTimeFeature(FeatureId(836)).GetValue(submitted)
                               ? std::to_string(platform::FileTimeValue(submitted))
                               : "");
  return values;
}

TEST_F(DeviceInterfaceTest, TheJobListAndAlertsGoIntoTheModelsLists) {
  m_device.SetState(R"("connection": 8202, "tracksJobs": true,
      "alerts": [{"title": "Toner low", "severity": 9940, "kind": 9951}, {"title": "Door open"}])");
  // The first job fills each feature of the model's job item and adds detail, which has no feature
  // and is left out without spoiling the document. A key such as colour, by contrast, makes a
  // whole document invalid in the test of mistakes.
  m_device.SetJobs(R"([{"id": 41, "name": "Report.pdf", "owner": "ann", "state": 8356, "reasons": [10193, 10205],
                        "tag": "T1", "pages": 3, "submitted": "2026-01-01T00:00:01Z", "detail": "not in the model"},
                       {"name": "Bare.txt"}])");
  DeviceModel model(m_device.Address(), LIST_MODEL);
  model.Populate();
  ASSERT_EQ(model.Features().GetListOfValues(SettingIdentifier(866)).GetNumItems(), 2u);
  // The job was submitted one second into 2026. A FILETIME counts units of 100 nanoseconds, so
  // that second is the 10,000,000 added to the epoch constant, which stands for the start of that
  // day.
  const std::vector<std::pair<int, std::string>> full = {
      {78, "Report.pdf"}, {716, "T1"}, {867, "41"}, {281, "3"}, {279, "8356"}, {868, "10193;10205;"},
      {836, std::to_string(UtcTime::MANUAL_CLOCK_EPOCH + 10000000)}};
  EXPECT_EQ(JobItem(model.Features(), 0), full);
  const std::vector<std::pair<int, std::string>> bare = {{78, "Bare.txt"}, {716, ""}, {867, ""}, {281, ""},
                                                         {279, ""},        {868, ""}, {836, ""}};
  EXPECT_EQ(JobItem(model.Features(), 1), bare) << "what the device leaves out stays unspecified";

  const ListOfValuesRef alerts = model.Features().GetListOfValues(SettingIdentifier(879));
  ASSERT_EQ(alerts.GetNumItems(), 2u);
  EXPECT_EQ(alerts.GetListOfFeatures(0).GetOptionFeature(FeatureId(886)).GetValue().GetValueEnum(), 9951);
  EXPECT_FALSE(alerts.GetListOfFeatures(1).GetOptionFeature(FeatureId(883)).IsSpecified());

  // A refresh with another list replaces the items; one without jobs
  // empties the list.
  m_device.SetJobs(R"([{"name": "Next.pdf"}])");
  model.device.ForcedRefreshDeviceStatus();
  // The number of items, falling from 2 to 1, is what tells the new list from the old one.
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return model.Features().GetListOfValues(SettingIdentifier(866)).GetNumItems() == 1u; }));
  // Entry 0 of JobItem is feature 78, the job's name.
  EXPECT_EQ(JobItem(model.Features(), 0)[0].second, "Next.pdf");
  m_device.SetJobs("");
  model.device.ForcedRefreshDeviceStatus();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return model.Features().GetListOfValues(SettingIdentifier(866)).GetNumItems() == 0u; }));
}

// Counts the bundles that carry a change of the job list.
class JobListObserver : public IObserver {
 public:
  // Returns at the first feature change, so a bundle counts once however many changes it carries.
  // It does not look at which feature changed; the registration for 866 does that choosing.
  void ProcessNotification(const INotification& notification, unsigned int) override {
    if (const NotificationBundle* bundle = notification.AsNotificationBundle()) {
      for (std::size_t i = 0; i < bundle->GetCount(); ++i)
        if (bundle->GetAt(i)->AsFeatureChangeNotification() != nullptr) {
          ++changes;
          return;
        }
    }
  }
  // Atomic, because it can be raised on the device's refresh thread while the test polls it.
  std::atomic<int> changes{0};
};

TEST_F(DeviceInterfaceTest, TheJobListIsWrittenOnlyWhenTheDeviceChangedIt) {
  m_device.SetJobs(R"([{"id": 1, "name": "A"}])");
  DeviceModel model(m_device.Address(), LIST_MODEL);
  model.Populate();
  JobListObserver observer;
  model.Features().RegisterObserver(observer, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT), SettingIdentifier(866),
                                    FeatureChangeId(FEATURE_CHANGE_VALUE), 26018);
  // The loop variable is the total number of requests expected, and it starts at 2 because
  // Populate made the first one. Waiting inside the loop ties one request to each forced refresh.
  for (int refresh = 2; refresh <= 4; ++refresh) {
    model.device.ForcedRefreshDeviceStatus();
    ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, refresh));
  }
  m_device.SetJobs(R"([{"id": 1, "name": "A"}, {"id": 2, "name": "B"}])");
  model.device.ForcedRefreshDeviceStatus();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return model.Features().GetListOfValues(SettingIdentifier(866)).GetNumItems() == 2u; }));
  // The two items can be visible in the model before the observer has been called, so the count
  // needs its own wait. The changed list comes last, so a needless write by an earlier refresh
  // would push the count above 1.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return observer.changes.load() >= 1; }));
  EXPECT_EQ(observer.changes.load(), 1) << "three refreshes of the same list changed nothing";
  model.Features().UnregisterObserver(observer);
}

TEST_F(DeviceInterfaceTest, ACancelRemovesTheJobOrAnswersTheDevicesCode) {
  m_device.SetJobs(R"([{"id": 5, "name": "A"}, {"id": 6, "name": "B"}, {"id": 7, "name": "C"}])");
  // Makes the device refuse to cancel job 7 with the code 1285, so that job stays in its list.
  m_device.SetCancelAnswer(7, 1285);
  DeviceModel model(m_device.Address(), LIST_MODEL);
  model.Populate();
  // The order of the rows matters: the first removes job 6, which is why the second gets 1 for the
  // same id instead of 0. The two CANCEL constants cover the cases without a usable answer, and
  // only the one for a missing id goes without a request.
  const struct {
    const char* name;
    int jobId;
    Behaviour behaviour;
    int result;
    bool sent;
  } cases[] = {
      {"a job the device holds", 6, Behaviour::kAnswer, 0, true},
      {"the same job again", 6, Behaviour::kAnswer, 1, true},
      {"a job the device refuses", 7, Behaviour::kAnswer, 1285, true},
      {"no id", 0, Behaviour::kAnswer, DeviceInterface::CANCEL_NOT_SENT, false},
      {"a device answering 500", 5, Behaviour::kError, DeviceInterface::CANCEL_NO_ANSWER, true},
      {"a device answering no document", 5, Behaviour::kMalformed, DeviceInterface::CANCEL_NO_ANSWER, true},
  };
  // Collects the ids that the device should have received and is compared after each case, so an
  // extra or missing request shows in the case that caused it. At the end it holds 6, 6, 7, 5, 5.
  std::vector<int> sent;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_device.SetBehaviour(c.behaviour);
    EXPECT_EQ(model.device.DeleteActivePrintJob(c.jobId), c.result);
    if (c.sent) sent.push_back(c.jobId);
    EXPECT_EQ(m_device.CancelRequests(), sent);
  }
  // The last case left the device malformed, and the refresh below needs a real answer.
  m_device.SetBehaviour(Behaviour::kAnswer);
  // The cancelled job left the device and, at the next answer, the model
  // (the refresh the cancel asked for may have met the broken device).
  model.device.ForcedRefreshDeviceStatus();
  EXPECT_TRUE(testsupport::WaitUntil(
      [&] { return model.Features().GetListOfValues(SettingIdentifier(866)).GetNumItems() == 2u; }));
  EXPECT_EQ(m_device.Jobs(), R"([{"id":5,"name":"A"},{"id":7,"name":"C"}])") << "a device that did not answer kept its job";
}

// The refresh thread counts its periods on the process's clock: on a
// manual clock the device is asked exactly when the clock reaches each
// period, as the times in the device's log show.
TEST_F(DeviceInterfaceTest, RefreshesRunOnTheProcessClock) {
  platform::ManualClock clock;
  // Put in place before the model is built, so that its refreshes use the manual clock from the
  // start. The clock is declared first and so outlives both the override and the model.
  platform::ScopedClockOverride overrideClock(clock);
  DeviceModel model(m_device.Address());
  model.Populate();
  // The manual clock moves only when advanced, so Populate's request carries this same reading and
  // becomes 0 in the list of times.
  const std::uint64_t start = clock.SteadyMilliseconds();
  model.device.SetRefreshInterval(5000, 30000);
  for (int period = 1; period <= 2; ++period) {
    // Moves one period at a time and waits for the request, so that the device logs it while the
    // clock stands at exactly 5000 and then 10000. Advancing again too early could log the later
    // time for the earlier request.
    clock.Advance(std::chrono::milliseconds(5000));
    ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, 1 + period));
  }
  model.device.SetRefreshInterval(30000, 30000);
  // Brings the clock to 10,000 + 29,999 = 39,999 ms, one millisecond short of the new period after
  // the last request.
  clock.Advance(std::chrono::milliseconds(29999));
  // A request forced at 29,999 ms shows that nothing else came before it.
  model.device.ForcedRefreshDeviceStatus();
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, 4));
  // A full period after the forced request gives 39,999 + 30,000 = 69,999 ms, the time expected
  // for the fifth request.
  clock.Advance(std::chrono::milliseconds(30000));
  ASSERT_TRUE(m_device.WaitForRequests(ScriptedDevice::kStatePath, 5));
  std::vector<std::uint64_t> times = m_device.RequestTimes(ScriptedDevice::kStatePath);
  ASSERT_EQ(times.size(), 5u);
  // Makes the times relative, so the expected numbers do not depend on where the manual clock
  // starts.
  for (std::uint64_t& time : times) time -= start;
  EXPECT_EQ(times, (std::vector<std::uint64_t>{0, 5000, 10000, 39999, 69999}));
}

}  // namespace
