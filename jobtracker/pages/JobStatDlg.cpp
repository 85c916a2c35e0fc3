/*
 * Lists the device's unfinished jobs and lets the user cancel their own. FillList rebuilds the
 * rows and stores in each the 1-based place of its job in m_vecJobIds, and CancelSelectedJobs goes
 * back from that row data to the id the device needs. List notices come in through OnCommand and
 * decide whether the cancel button is enabled, while the tracker's key message moves the focus
 * between tab control, list and button. The constructor makes the windows and leaves them hidden;
 * ShowTab places them and fills the list.
 */
#include "jobtracker/pages/JobStatDlg.h"

#include "jobtracker/pages/JobListRows.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Brannel/ui/MiscRoutines.h"
#include "outside/Coldra/DeviceInterface.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTip.h"

namespace {

// Counted from 0 and tied to the order of the cells in FillList, because ownership is judged by
// the text shown in this column.
constexpr int kOwnerColumn = 1;
constexpr int kOwnerCharacters = 100;

// The position and size are provisional, as LayoutControls sets the final ones. For a child window
// the menu argument of CreateWindowExW carries the control id.
HWND MakeChild(HWND parent, const WCHAR* className, const CQString& text, DWORD style, int id) {
  return CreateWindowExW(0, className, text.GetString(), style, 12, 0, 200, 25, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

}  // namespace

JobStatDlg::JobStatDlg(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
                       FeatureServices* featureServices, DeviceInterface* deviceInterface, bool cancelAllowed,
                       std::vector<TrackedJob>* trackedJobs)
    : JobListPage(tabCtrl, productData, printerName, featureServices),
      m_pDeviceInterface(deviceInterface),
      m_bCancelAllowed(cancelAllowed),
      m_pTrackedJobs(trackedJobs) {
  m_strTitle = TextResourceLoader::LoadStringW(1253);
  // Called from a constructor, so this class's own version runs even if a derived class overrides
  // it.
  CreateTabWindows();
}

JobStatDlg::~JobStatDlg() {
  // The tooltip is a pop-up of its own, not a child of the tab control.
  if (m_hToolTip != nullptr && IsWindow(m_hToolTip)) DestroyWindow(m_hToolTip);
}

void JobStatDlg::CreateTabWindows() {
  m_strCancelCaption = TextResourceLoader::LoadStringW(3303);
  m_hCancelButton = MakeChild(m_hTabCtrl, u"BUTTON", m_strCancelCaption, WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              kCancelButtonId);
  // A new control draws in the system font until it is given another, so the button takes over the
  // font of the tab control.
  SendMessageW(m_hCancelButton, WM_SETFONT, static_cast<WPARAM>(SendMessageW(m_hTabCtrl, WM_GETFONT, 0, 0)), FALSE);
  CQString fitted;
  TOOLINFOW tool{};
  // When this answers false no tooltip is made and m_hToolTip stays null, which the destructor
  // tests for.
  if (MiscRoutines::FormatStringToFitControlSize(m_hTabCtrl, m_hCancelButton, m_strCancelCaption, fitted, true, true,
                                                 tool, true)) {
    m_hToolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hTabCtrl, nullptr, nullptr, nullptr);
    SendMessageW(m_hToolTip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Setting a maximum width is what lets a tooltip break its text into several lines. The 200
    // equals the width of the button.
    SendMessageW(m_hToolTip, TTM_SETMAXTIPWIDTH, 0, 200);
  }
  EnableWindow(m_hCancelButton, FALSE);
  m_hButtonPanel = MakeChild(m_hTabCtrl, u"STATIC", CQString(), WS_CHILD | WS_VISIBLE, kButtonPanelId);
  // The five pairs stand in the order of the cells FillList inserts: name, owner, status, pages
  // and submission time. Their second numbers add up to 100 (29 + 12 + 18 + 10 + 31).
  CreateList(kListId, {{10, 29}, {1469, 12}, {2159, 18}, {3659, 10}, {510, 31}});
  // The button and the panel were created with WS_VISIBLE, so they must be hidden here until
  // ShowTab.
  HideTab();
}

void JobStatDlg::HideTab() {
  if (m_pListView) ShowWindow(m_pListView->getWindow(), SW_HIDE);
  ShowWindow(m_hCancelButton, SW_HIDE);
  ShowWindow(m_hButtonPanel, SW_HIDE);
}

void JobStatDlg::ShowTab() {
  LayoutControls();
  // Refilling the list drops the selection, so the button must not stay enabled from an earlier
  // visit to the page.
  EnableWindow(m_hCancelButton, FALSE);
  FillList();
}

void JobStatDlg::LayoutControls() {
  const RECT area = PageArea();
  const int width = area.right - area.left;
  if (m_pListView) {
    // For an area from 30 to 400 the list is 325 high and ends at 355. The panel begins at 356,
    // and the button covers 365 to 390 within it.
    SetWindowPos(m_pListView->getWindow(), nullptr, area.left + 1, area.top, width - 4, area.bottom - area.top - 45,
                 SWP_SHOWWINDOW);
  }
  SetWindowPos(m_hButtonPanel, nullptr, area.left + 1, area.bottom - 44, width - 4, 45, SWP_SHOWWINDOW);
  // The button lies over the panel.
  SetWindowPos(m_hCancelButton, HWND_TOP, 12, area.bottom - 35, 200, 25, SWP_SHOWWINDOW);
}

void JobStatDlg::RefreshJobList() {
  EnableWindow(m_hCancelButton, FALSE);
  FillList();
}

void JobStatDlg::FillList() {
  if (!m_pListView) return;
  const bool onlyMine = jobtracker::ReadOnlyMyJobs(m_User);
  // The rows and both vectors are emptied together, because the data of a row is a place in those
  // vectors and would otherwise point at another job.
  m_pListView->deleteAllData();
  m_vecJobIds.clear();
  m_vecJobTags.clear();
  // Tested after the clearing, so that without feature services the page is empty instead of
  // showing old rows.
  if (m_pFeatureServices == nullptr) return;
  const bool localZone = DeviceTimesInLocalZone();
  jobtracker::ForEachJob(*m_pFeatureServices, [&](const jobtracker::JobListEntry& job) {
    // Answering true means going on to the next job. Jobs skipped here or by state do not count
    // towards kMostRows.
    if (SkipsOwner(onlyMine, job.owner)) return true;
    if (!jobtracker::IsActiveJobState(job.state)) return true;
    // The id goes in before the row is inserted, so the size of the vector is the row's 1-based
    // place: the first job kept gets row data 1 and its id stands at index 0. Row data 0 thus
    // never belongs to a job.
    m_vecJobIds.push_back(job.id);
    if (job.hasTag) m_vecJobTags.push_back(job.tag);
    const CQString status = TextResourceLoader::LoadStringW(jobtracker::ActiveJobStatusText(job.state, job.reasons));
    m_pListView->insertRow({job.name, job.owner, status, jobtracker::JobNumberText(job.pages),
                            jobtracker::JobTimeText(job.submitted, localZone)},
                           ListViewBase::ROW_AT_BOTTOM, static_cast<LPARAM>(m_vecJobIds.size()));
    // After the 29th row 29 < 30 goes on; after the 30th the answer is false and ForEachJob stops
    // reading.
    return static_cast<int>(m_vecJobIds.size()) < kMostRows;
  });
}

// Either name will do: the one the page holds or the one User reports at the time of the call.
bool JobStatDlg::IsOwnJob(const CQString& owner) const {
  return owner.Compare(m_strUserName) == 0 || owner.Compare(User::GetUserNameW()) == 0;
}

void JobStatDlg::UpdateCancelButton() {
  // The button is enabled nowhere but at the end of this method, so leaving here keeps it disabled
  // for good when cancelling is not allowed.
  if (!m_bCancelAllowed || !m_pListView) return;
  const std::vector<int> selected = m_pListView->getSelection();
  if (selected.empty()) {
    EnableWindow(m_hCancelButton, FALSE);
    return;
  }
  // With several rows selected the first one decides. That is why CancelSelectedJobs tests the
  // owner of each row again.
  const CQString owner = m_pListView->getItemText(selected.front(), kOwnerColumn, kOwnerCharacters);
  EnableWindow(m_hCancelButton, IsOwnJob(owner) ? TRUE : FALSE);
}

LRESULT JobStatDlg::CancelSelectedJobs() {
  WaitCursor waiting;
  if (!m_pListView) return 0;
  // The rows are taken by their own data before any goes, so that each
  // cancel reaches the job shown in a row the user selected.
  std::vector<LPARAM> selectedRows;
  for (int row : m_pListView->getSelection()) {
    if (!IsOwnJob(m_pListView->getItemText(row, kOwnerColumn, kOwnerCharacters))) continue;
    selectedRows.push_back(m_pListView->getRowData(row));
  }
  for (LPARAM record : selectedRows) {
    // Row data 3 means m_vecJobIds[2]. Row data outside 1 to the size of the vector gives id 0,
    // and the row is passed over.
    const bool known = record > 0 && static_cast<std::size_t>(record) <= m_vecJobIds.size();
    const int jobId = known ? m_vecJobIds[static_cast<std::size_t>(record) - 1] : 0;
    if (jobId == 0) continue;  // a job without an id cannot be named to the device
    const int result = m_pDeviceInterface != nullptr ? m_pDeviceInterface->DeleteActivePrintJob(jobId)
                                                     : DeviceInterface::CANCEL_NOT_SENT;
    if (m_pTrackedJobs != nullptr && !m_pTrackedJobs->empty()) m_pTrackedJobs->front().waitForNotice = true;
    // The first failure ends the loop, and the remaining rows are not sent. Going on would be
    // wrong after the refresh, since FillList numbers the jobs anew and the collected records no
    // longer fit.
    if (result != 0) {
      RefreshJobList();
      return 1;
    }
    // The row is looked up again because deletions move later rows up: once the row with data 1 is
    // gone, the one with data 2 is at index 0. m_vecJobIds is not shortened, so the other records
    // stay valid.
    const int row = m_pListView->findRowByData(record);
    if (row >= 0) m_pListView->deleteData(row);
  }
  EnableWindow(m_hCancelButton, FALSE);
  return 0;
}

// m_iFocusStep remembers where the next Tab goes: 0 the tab control, 1 the list, 2 the cancel
// button. With the button disabled the list is followed by the tab control again.
void JobStatDlg::OnTabKey(HWND tabCtrl) {
  const bool buttonEnabled = IsWindowEnabled(m_hCancelButton) != FALSE;
  switch (m_iFocusStep) {
    case 0:
      SetActiveWindow(tabCtrl);
      SetFocus(tabCtrl);
      m_iFocusStep = 1;
      break;
    case 1:
      if (m_pListView) SetFocus(m_pListView->getWindow());
      m_iFocusStep = buttonEnabled ? 2 : 0;
      break;
    default:
      // The button may have been disabled since step 2 was chosen. The focus then stays where it
      // is, and the next Tab starts over at the tab control.
      if (buttonEnabled) SetFocus(m_hCancelButton);
      m_iFocusStep = 0;
      break;
  }
}

LRESULT JobStatDlg::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  if (HandleListChoice(message, wParam)) return 1;
  if (message == jobtracker::WM_TRACKER_KEY) {
    if (wParam == VK_TAB) OnTabKey(reinterpret_cast<HWND>(lParam));
    return 0;
  }
  if (message == WM_NOTIFY) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header == nullptr || !m_pListView || header->hwndFrom != m_pListView->getWindow()) return 0;
    if (header->code == LVN_ITEMCHANGED) {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // A change that merely removes a selection lacks LVIS_SELECTED in its new state and is
      // ignored here. A click in the list also arrives as NM_CLICK, which updates the button when
      // nothing is selected any more.
      if ((change->uNewState & LVIS_SELECTED) != 0) UpdateCancelButton();
    } else if (header->code == NM_CLICK) {
      UpdateCancelButton();
    }
    return 0;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kCancelButtonId) return CancelSelectedJobs();
  return 0;
}
