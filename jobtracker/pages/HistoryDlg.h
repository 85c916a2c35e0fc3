// The completed-jobs page: the device's finished jobs (states 8357, 8358
// and 8359), the user's own or all of them. A device that reports times in
// its own zone ("QBDS_SUPPORT") lists its jobs in the opposite order of its
// job list, and its times are moved into the current time zone.
#pragma once

#include "jobtracker/pages/JobListPage.h"

class HistoryDlg : public JobListPage {
 public:
  static constexpr int kListId = 5061;

  // Makes the page's windows at once; the page ends hidden.
  HistoryDlg(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
             FeatureServices* featureServices);

  void CreateTabWindows() override;
  void HideTab() override;
  void ShowTab() override;
  void LayoutControls() override;
  void RefreshJobList() override;
  CQString GetHelpTopic() override { return CQString(u"db_completed_jobs"); }
  LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void FillList();
};
