// TrackerDlg: the idle check of the device connection. When the connection
// state (feature 421) turns idle or lost, the time is noted and a timer of
// the system's minimum period starts; each expiry reads the state again,
// stops the timer once the device is connected or connecting, and checks
// whether the program has been idle long enough to end (IdleCheck.h).
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/IdleCheck.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/Time.h"
#include "platform/ui/MessageQueue.h"

DWORD g_dwIdleCheckStart = 0;

namespace {

constexpr int kFeatureDeviceConnection = 421;

}  // namespace

int TrackerDlg::ReadConnectionState() const {
  FeatureServices* services = DataModelFeatureServices();
  if (services == nullptr) return 0;
  return services->GetOptionFeature(SettingIdentifier(kFeatureDeviceConnection)).GetValue().GetValueEnum();
}

void TrackerDlg::OnDeviceStateChanged() {
  if (m_pDataModel == nullptr) return;
  if (!jobtracker::StartsIdleCheck(ReadConnectionState())) return;
  g_dwIdleCheckStart = GetTickCount();
  SetTimer(m_hDlg, kTimerIdleCheck, 0, nullptr);
}

void TrackerDlg::OnIdleTimer() {
  if (m_pDataModel == nullptr) return;
  if (jobtracker::StopsIdleTimer(ReadConnectionState())) KillTimer(m_hDlg, kTimerIdleCheck);
  SendMessageW(m_hDlg, jobtracker::WM_TRACKER_IDLE_CHECK, 0, 0);
}

void TrackerDlg::OnIdleCheck() {
  if (m_pDataModel == nullptr) return;
  if (!jobtracker::IdleCheckEndsProgram(ReadConnectionState(), g_dwIdleCheckStart, GetTickCount())) return;
  PostMessageW(m_hMainWnd, jobtracker::WM_TRACKER_CLOSE, 0, 0);
  KillTimer(m_hDlg, kTimerIdleCheck);
}
