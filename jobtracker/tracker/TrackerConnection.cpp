// TrackerDlg: the connection watch and what the listener's messages start.
// While the device connection (feature 421) is idle, lost or being made,
// the modal activity window shows; once the device answers again it closes,
// but never before it has shown for 2000 ms. The indicator is deleted only
// after its modal call has returned: timer 3 merely closes the window.
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/IdleCheck.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/ui/ActivityIndicator.h"
#include "platform/Time.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WaitCursor.h"

DWORD g_dwActivityStart = 0;

namespace {

constexpr UINT kTextActivityTitle = 1535;
constexpr UINT kTextConnecting = 3862;
constexpr UINT kTextNoConnection = 1170;
constexpr int kActivityStyle = 2;

}  // namespace

void TrackerDlg::CheckConnection() {
  if (!Q_ASSERT(m_pDataModel, u"Must have a valid datamodel pointer upon calling TrackerDlg::CheckConnection()!")) {
    return;
  }
  const int state = ReadConnectionState();
  if (state == jobtracker::kConnectionConnected || state == jobtracker::kConnectionIdle ||
      state == jobtracker::kConnectionLost) {
    if (m_pActivityIndicator != nullptr) return;
    const CQString message =
        TextResourceLoader::LoadStringW(state == jobtracker::kConnectionConnected ? kTextConnecting : kTextNoConnection);
    g_dwActivityStart = GetTickCount();
    m_pActivityIndicator = new CActivityIndicator(m_hDlg, kActivityStyle, nullptr);
    const INT_PTR result = m_pActivityIndicator->StartModalActivityWindow(
        TextResourceLoader::LoadStringW(kTextActivityTitle), message, 100, 200);
    // The modal call has returned: the indicator can go now.
    delete m_pActivityIndicator;
    m_pActivityIndicator = nullptr;
    if (result == CActivityIndicator::kClosedByUser) PostMessageW(m_hDlg, WM_CLOSE, 0, 0);
    return;
  }
  if (m_pActivityIndicator == nullptr || g_dwActivityStart == 0) return;
  const DWORD shown = GetTickCount() - g_dwActivityStart;
  if (shown < kActivityMinimumMilliseconds) {
    SetTimer(m_hDlg, kTimerActivityClose, kActivityMinimumMilliseconds - shown, nullptr);
  } else {
    SendMessageW(m_hDlg, WM_TIMER, kTimerActivityClose, 0);
    g_dwActivityStart = 0;
  }
}

void TrackerDlg::OnActivityCloseTimer() {
  KillTimer(m_hDlg, kTimerActivityClose);
  if (m_pActivityIndicator != nullptr) m_pActivityIndicator->CloseActivityWindow();
}

void TrackerDlg::OnStatusChanged() {
  CheckConnection();
  CheckJobsNeedingAttention();
  WaitCursor waiting;
  if (!m_bVisible) return;
  if (TabBase* page = CurrentPage()) page->RefreshStatus();
}

void TrackerDlg::OnJobsChanged() {
  RunBothJobChecks();
  {
    WaitCursor waiting;
    if (TabBase* page = CurrentPage()) page->RefreshJobList();
  }
  if (m_jobs.empty() && !m_bVisible && !NoticeIsUp()) HideAndSavePosition();
}
