// The connection watch of a running instance: the activity window that a
// device without connection brings up through the listener, how long it
// stays, what the user's closing does, and the idle shutdown while it
// shows. Everything runs on the instance's manual clock; the scenario inside
// the modal window is run by the modal script once the window waits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/ui/ActivityIndicator.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/testing/ModalScript.h"
#include "platform/ui/testing/UiDriver.h"
#include "tests/jobtracker/RunningInstance.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

namespace {

using namespace jobtracker;
namespace uitest = platform::ui::test;

class TrackerConnectionTest : public jobtrackertest::RunningInstanceTest {
 protected:
  TrackerDlg& Tracker() const { return *m_master->m_pTrackerDlg; }

  void Start() {
    StartInstance();
    m_mainWindow = g_hMainWnd;
  }

  // The device shows the connection state and the data model takes it at
  // a refresh asked for now (a refresh already on its way with the old
  // state ends before it, so nothing writes the old state back later); the
  // change reaches the window through the listener. The model delivers in
  // order on its own thread, so the connection check of an event raised
  // after the change is the last message to wait for: everything before it
  // (changes of the start-up still on their way included) is posted then.
  void ConnectionBecomes(int state) {
    m_device.SetState("\"connection\": " + std::to_string(state) + ", \"tracksJobs\": true");
    Tracker().m_pDeviceInterface->ForcedRefreshDeviceStatus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ConnectionState() == state; }));
    FeatureServices& features = Tracker().m_pDataModel->GetFeatureServices();
    features.RaiseEvent(EventId(21041));
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      MSG message{};
      return PeekMessageW(&message, Tracker().m_hDlg, WM_TRACKER_CHECK_CONNECTION, WM_TRACKER_CHECK_CONNECTION,
                          PM_NOREMOVE) != FALSE;
    }));
  }

  void Pass(ULONGLONG milliseconds) {
    m_clock.Advance(std::chrono::milliseconds(milliseconds));
    uitest::PumpUntilIdle();
  }

  int ConnectionState() const {
    return Tracker()
        .m_pDataModel->GetFeatureServices()
        .GetOptionFeature(SettingIdentifier(421))
        .GetValue()
        .GetValueEnum();
  }

  // The device stops answering: the data model reads the connection as
  // lost at the next refresh, and the listener posts the status change
  // (which checks the connection) and the device state change. An event
  // raised once the model holds the lost state is delivered after them, so
  // its connection check is the last message to wait for.
  void DeviceFallsSilent() {
    m_device.SetBehaviour(testsupport::ScriptedDevice::Behaviour::kSilent);
    Tracker().m_pDeviceInterface->ForcedRefreshDeviceStatus();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return ConnectionState() == 8203; }));
    Tracker().m_pDataModel->GetFeatureServices().RaiseEvent(EventId(21041));
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      MSG message{};
      return PeekMessageW(&message, Tracker().m_hDlg, WM_TRACKER_CHECK_CONNECTION, WM_TRACKER_CHECK_CONNECTION,
                          PM_NOREMOVE) != FALSE;
    }));
  }

  // The state changes; while the activity window it brings up waits, the
  // scenario runs.
  void ActivityWindowFor(int state, const std::function<void(HWND)>& scenario) {
    ActivityWindowAfter([&] { ConnectionBecomes(state); }, scenario);
  }

  // What the change brings up the activity window; the scenario runs while
  // it waits.
  void ActivityWindowAfter(const std::function<void()>& change, const std::function<void(HWND)>& scenario) {
    uitest::ModalScript script([](const std::string& failure) { ADD_FAILURE() << failure; });
    script.ExpectDialog(0, [&](HWND window) {
      EXPECT_EQ(Tracker().m_pActivityIndicator->GetWindow(), window);
      EXPECT_TRUE(IsWindowVisible(window));
      scenario(window);
      // A scenario that left the window up would leave the modal loop
      // waiting for ever: fail instead.
      if (IsWindowVisible(window) && !QuitPosted()) {
        ADD_FAILURE() << "the activity window is still up";
        EndDialog(window, CActivityIndicator::kClosedByProgram);
      }
    });
    change();
    uitest::PumpUntilIdle();
    EXPECT_TRUE(script.AllMet());
    EXPECT_EQ(Tracker().m_pActivityIndicator, nullptr) << "deleted once the modal call returned";
  }

  static std::u16string MessageOf(HWND window) {
    WCHAR text[256] = {};
    GetDlgItemTextW(window, CActivityIndicator::kMessageId, text, 256);
    return text;
  }
  static bool QuitPosted() {
    MSG quit{};
    return PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }
  bool Ended() const { return !IsWindow(m_mainWindow); }

  HWND m_mainWindow = nullptr;
};

TEST_F(TrackerConnectionTest, TheWindowShowsAtLeast2000Milliseconds) {
  const struct {
    ULONGLONG connectedAfter;
    ULONGLONG closesAfterMore;
  } cases[] = {{500, 1500}, {2500, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.connectedAfter);
    Start();
    ActivityWindowFor(8203, [&](HWND window) {
      EXPECT_EQ(MessageOf(window), TextResourceLoader::LoadStringW(1170).Str());
      Pass(c.connectedAfter);
      ConnectionBecomes(8202);
      uitest::PumpUntilIdle();
      if (c.closesAfterMore != 0) {
        EXPECT_TRUE(IsWindowVisible(window)) << "before 2000 ms";
        Pass(c.closesAfterMore - 1);
        EXPECT_TRUE(IsWindowVisible(window)) << "1 ms before 2000 ms";
        Pass(1);
      }
      EXPECT_FALSE(IsWindowVisible(window));
    });
    EXPECT_FALSE(Ended()) << "closed by the program: the tracker stays";
    EXPECT_TRUE(IsWindow(Tracker().m_hDlg));
    EndInstance();
  }
}

TEST_F(TrackerConnectionTest, ConnectingWhileTheWindowShowsKeepsItsTextAndTheUsersClosingClosesTheTracker) {
  Start();
  ActivityWindowFor(8200, [&](HWND window) {
    const std::u16string shown = MessageOf(window);
    EXPECT_EQ(shown, TextResourceLoader::LoadStringW(1170).Str());
    ConnectionBecomes(8201);
    uitest::PumpUntilIdle();
    EXPECT_EQ(MessageOf(window), shown) << "the first text stays";
    EXPECT_TRUE(IsWindowVisible(window));
    // The user closes it.
    SendMessageW(window, WM_COMMAND, IDCANCEL, 0);
  });
  uitest::PumpUntilIdle();
  // A tracker opened by the user ends the program when it is closed.
  EXPECT_TRUE(Ended());
  EXPECT_TRUE(QuitPosted());
}

TEST_F(TrackerConnectionTest, ConnectingShowsItsOwnText) {
  Start();
  ActivityWindowFor(8201, [&](HWND window) {
    EXPECT_EQ(MessageOf(window), TextResourceLoader::LoadStringW(3862).Str());
    Pass(3000);
    ConnectionBecomes(8202);
    uitest::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(window));
  });
}

TEST_F(TrackerConnectionTest, TenIdleMinutesWhileTheWindowShowsEndTheProgramInOrder) {
  Start();
  ActivityWindowFor(8200, [&](HWND) {
    Pass(599999);
    EXPECT_FALSE(Ended());
    // The next check of the idle timer (the system's shortest period).
    Pass(20);
    EXPECT_TRUE(Ended());
  });
  // The quit request ended the activity window's loop and is there for the
  // program's own loop.
  EXPECT_TRUE(QuitPosted());
  EXPECT_TRUE(IsWindow(Tracker().m_hDlg)) << "the teardown destroys the tracker window";
}

// Not a state the device reports but a device that no longer answers: the
// same window, and ten minutes of clock time later the program ends.
TEST_F(TrackerConnectionTest, ASilentDeviceShowsTheActivityWindowAndEndsTheProgramAfterTenMinutes) {
  // Each refresh of the silent device gives up after 300 ms of real time.
  testsupport::ScopedEnvironment shortRequests("PLATFORM_DEVICE_TIMEOUT_MS", "300");
  Start();
  ActivityWindowAfter([&] { DeviceFallsSilent(); }, [&](HWND window) {
    EXPECT_EQ(MessageOf(window), TextResourceLoader::LoadStringW(1170).Str());
    EXPECT_EQ(ConnectionState(), 8203);
    Pass(599999);
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(IsWindowVisible(window)) << "the device is still silent";
    Pass(20);
    EXPECT_TRUE(Ended());
  });
  EXPECT_TRUE(QuitPosted());
}

TEST_F(TrackerConnectionTest, ConnectingAfter599SecondsStopsTheWatchAndIdleAgainStartsTenNewMinutes) {
  Start();
  ActivityWindowFor(8200, [&](HWND window) {
    Pass(599000);
    ConnectionBecomes(8202);
    uitest::PumpUntilIdle();
    EXPECT_FALSE(IsWindowVisible(window));
  });
  Pass(100);
  EXPECT_FALSE(Ended());
  ActivityWindowFor(8200, [&](HWND) {
    Pass(599999);
    EXPECT_FALSE(Ended()) << "ten new minutes";
    Pass(20);
    EXPECT_TRUE(Ended());
  });
}

TEST_F(TrackerConnectionTest, WithoutADataModelTheCheckReportsAndShowsNothing) {
  Start();
  testsupport::ReportRecorder reports;
  Tracker().m_pListener.reset();
  Tracker().m_pDeviceInterface.reset();
  Tracker().m_pDataModel.reset();
  Tracker().CheckConnection();
  EXPECT_EQ(Tracker().m_pActivityIndicator, nullptr);
  EXPECT_EQ(reports.AssertionsFrom("TrackerDlg::CheckConnection").size(), 1u);
}

}  // namespace
