/*
 * Fills a list page with finished jobs, one row per job that passes the owner and status filters.
 * Construction creates the list and hides it; showing the page sizes the list and reads the jobs
 * afresh. A refresh or a menu choice between own and all jobs runs the same fill, which rebuilds
 * the rows from nothing.
 */
#include "jobtracker/pages/HistoryDlg.h"

#include "jobtracker/pages/JobListRows.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/WindowPlacement.h"

HistoryDlg::HistoryDlg(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
                       FeatureServices* featureServices)
    : JobListPage(tabCtrl, productData, printerName, featureServices) {
  m_strTitle = TextResourceLoader::LoadStringW(1505);
  CreateTabWindows();
}

void HistoryDlg::CreateTabWindows() {
  CreateList(kListId, {{10, 35}, {1469, 20}, {2159, 20}, {3659, 10}, {2082, 25}});
  HideTab();
}

void HistoryDlg::HideTab() {
  if (m_pListView) ShowWindow(m_pListView->getWindow(), SW_HIDE);
}

void HistoryDlg::ShowTab() {
  LayoutControls();
  FillList();
}

void HistoryDlg::LayoutControls() {
  if (!m_pListView) return;
  const RECT area = PageArea();
  // The list starts 1 pixel in and is 4 narrower than the area: for an area from 0 to 300 it
  // covers 1 to 297. SWP_SHOWWINDOW also makes it visible again after HideTab.
  SetWindowPos(m_pListView->getWindow(), nullptr, area.left + 1, area.top, area.right - area.left - 4,
               area.bottom - area.top, SWP_SHOWWINDOW);
}

void HistoryDlg::RefreshJobList() { FillList(); }

LRESULT HistoryDlg::OnCommand(UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  return HandleListChoice(message, wParam) ? 1 : 0;
}

void HistoryDlg::FillList() {
  if (!m_pListView) return;
  const bool onlyMine = jobtracker::ReadOnlyMyJobs(m_User);
  // Clearing comes before the services check, so a page without services shows an empty list
  // instead of stale rows.
  m_pListView->deleteAllData();
  if (m_pFeatureServices == nullptr) return;
  const bool localZone = DeviceTimesInLocalZone();
  std::vector<std::vector<CQString>> rows;
  jobtracker::ForEachJob(*m_pFeatureServices, [&](const jobtracker::JobListEntry& job) {
    if (job.owner.IsEmpty() && job.name.IsEmpty()) return true;
    if (SkipsOwner(onlyMine, job.owner)) return true;
    // A status text of 0 keeps the job off this page.
    const UINT status = jobtracker::CompletedJobStatusText(job.state, job.reasons);
    if (status == 0) return true;
    std::vector<CQString> row = {job.name, job.owner, TextResourceLoader::LoadStringW(status),
                                 jobtracker::JobNumberText(job.pages), jobtracker::JobTimeText(job.completed, localZone)};
    // Devices that report times in their own zone list their newest job
    // last: their rows go in the opposite order.
    if (localZone) {
      rows.push_back(std::move(row));
    } else {
      m_pListView->insertRow(row, ListViewBase::ROW_AT_BOTTOM);
    }
    return true;
  });
  // Only rows held back for local-zone devices are here; jobs read as A, B, C are inserted as C,
  // B, A. Otherwise the vector is empty and the loop does nothing.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) m_pListView->insertRow(*row, ListViewBase::ROW_AT_BOTTOM);
}
