/*
 * Stands between the data model's threads and the window's thread. The constructor registers this
 * object with the feature services, ProcessNotification sorts what they deliver, and the
 * destructor takes the registrations back. A bundle is first reduced to three flags and only then
 * turned into messages, so its length does not affect how many are posted.
 */
#include "jobtracker/tracker/Listener.h"

#include <exception>

#include "jobtracker/startup/TrackerMessages.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Coldra/ColdraNumbers.h"
#include "outside/Coldra/EventNotification.h"
#include "outside/Coldra/FeatureChangeNotification.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/NotificationBundle.h"
#include "platform/ui/MessageQueue.h"

namespace {

constexpr int kFeatureAlerts = 879;
constexpr int kFeatureStatus887 = 887;
constexpr int kFeatureStatus192 = 192;
constexpr int kFeatureJobs = 866;
constexpr int kFeatureConnection = 421;

// The settings watched, in the order they are registered.
SettingIdentifier WatchedSetting(int position) {
  switch (position) {
    case 0:
      return SettingIdentifier(kFeatureAlerts, 1);
    case 1:
      return SettingIdentifier(kFeatureStatus887, 1);
    case 2:
      return SettingIdentifier(kFeatureJobs, 1);
    case 3:
      return SettingIdentifier(kFeatureStatus192, 1);
    default:
      return SettingIdentifier(kFeatureConnection);
  }
}
// Must match the positions WatchedSetting tells apart: 0 to 3 have their own case and 4 falls to
// the default. A lower count would leave the connection feature out, a higher one would register
// it again.
constexpr int kWatchedSettings = 5;

}  // namespace

Listener::Listener(HWND trackerWindow, FeatureServices* featureServices)
    : m_hTrackerWnd(trackerWindow), m_pFeatureServices(featureServices) {
  // Without feature services nothing is registered, and the destructor tests the same pointer
  // before it unregisters.
  if (m_pFeatureServices == nullptr) return;
  m_pFeatureServices->RegisterObserver(*this, EventId(kEventConnectionCheck), kEventNumber);
  for (int position = 0; position < kWatchedSettings; ++position) {
    m_pFeatureServices->RegisterObserver(*this, SettingsInstanceId(SETTINGS_INSTANCE_CURRENT),
                                         WatchedSetting(position), FeatureChangeId(FEATURE_CHANGE_VALUE),
                                         kChangeNumber);
  }
}

Listener::~Listener() {
  // No notification may reach this object once its memory goes: the
  // registrations end here, and a delivery in flight is waited for.
  if (m_pFeatureServices != nullptr) m_pFeatureServices->UnregisterObserver(*this);
}

void Listener::ProcessNotification(const INotification& notification, unsigned int /*number*/) {
  try {
    if (const EventNotification* event = notification.AsEventNotification()) {
      if (event->GetEventId().GetEventEnum() == kEventConnectionCheck) {
        // Posting returns at once. A SendMessageW here would wait for the window's thread, which
        // may itself be waiting in the destructor for this delivery to finish.
        PostMessageW(m_hTrackerWnd, jobtracker::WM_TRACKER_CHECK_CONNECTION, 0, 0);
      }
      return;
    }
    const NotificationBundle* bundle = notification.AsNotificationBundle();
    if (bundle == nullptr) return;
    bool jobsChanged = false;
    bool statusChanged = false;
    bool deviceStateChanged = false;
    NotificationBundleIterator entries = bundle->GetIterator();
    while (entries.MoreNotifications()) {
      const FeatureChangeNotification* poNotification = entries.GetNext()->AsFeatureChangeNotification();
      if (!Q_VERIFY(poNotification)) continue;
      const SettingIdentifier& setting = poNotification->GetSettingIdWithContext();
      if (setting.Contains(kFeatureAlerts) || setting.Contains(kFeatureStatus887) ||
          setting.Contains(kFeatureStatus192) || setting.Contains(kFeatureConnection)) {
        // A connection change sets this flag and the device state flag below, so a single entry
        // for 421 leads to two messages.
        statusChanged = true;
      }
      if (setting.Contains(kFeatureConnection)) deviceStateChanged = true;
      if (setting.Contains(kFeatureJobs)) jobsChanged = true;
    }
    // Posted after the walk, so that each goes at most once per bundle.
    if (jobsChanged) PostMessageW(m_hTrackerWnd, jobtracker::WM_TRACKER_JOBS_CHANGED, 0, 0);
    if (statusChanged) PostMessageW(m_hTrackerWnd, jobtracker::WM_TRACKER_STATUS_CHANGED, 0, 0);
    if (deviceStateChanged) PostMessageW(m_hTrackerWnd, jobtracker::WM_TRACKER_DEVICE_STATE_CHANGED, 0, 0);
  } catch (const std::exception&) {
    // Ends the exception here, so that it does not travel on into the caller that delivers the
    // notification.
    Q_ASSERT(false, u"ERROR: In Process Notification checking for instanced of a Data Model update!");
  }
}
