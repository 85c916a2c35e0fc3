// Listener: turns the data model's notifications into messages to the
// tracker window. It is called on the data model's threads and does nothing
// there but post: every change is handled on the window's thread.
//
// Made when the tracker window is initialised (with a data model), it
// registers with the model's feature services for event 21041 and for value
// changes in the current settings of the alerts (879), status features 887
// and 192, the job list (866) and the connection state (421). Per
// notification:
//   - event 21041: WM_TRACKER_CHECK_CONNECTION; other events: nothing;
//   - a bundle of changes: after the whole bundle, in this order and each
//     at most once, WM_TRACKER_JOBS_CHANGED (866 changed),
//     WM_TRACKER_STATUS_CHANGED (879, 887, 192 or 421 changed) and
//     WM_TRACKER_DEVICE_STATE_CHANGED (421 changed); an entry that is not a
//     feature change is reported and skipped;
//   - an exception on the way is reported and nothing is posted.
//
// The destructor ends every registration before the object's memory goes,
// waiting for a delivery in flight on another thread (safe: delivery only
// posts, and never waits for the window's thread). The feature services
// must outlive the listener.
#pragma once

#include "outside/Brannel/IObserver.h"
#include "platform/ui/UiTypes.h"

class FeatureServices;

class Listener : public IObserver {
 public:
  static constexpr int kEventConnectionCheck = 21041;
  static constexpr unsigned int kEventNumber = 26023;
  static constexpr unsigned int kChangeNumber = 26018;

  Listener(HWND trackerWindow, FeatureServices* featureServices);
  ~Listener() override;
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  void ProcessNotification(const INotification& notification, unsigned int number) override;

 private:
  HWND m_hTrackerWnd;
  FeatureServices* m_pFeatureServices;
};
