// The active-jobs page: the device's unfinished jobs (at most 30 shown),
// the user's own or all of them, and the cancel button that cancels the
// user's selected jobs on the device.
//
// Each row carries, as its own row data, the place of its job's id and tag
// in m_vecJobIds and m_vecJobTags (place + 1; those vectors only grow until
// the list is refilled), so a cancel reaches the job shown in the row the
// user selected even after other rows went. A row whose job has no id
// sends nothing.
#pragma once

#include <vector>

#include "jobtracker/pages/JobListPage.h"

class DeviceInterface;
struct TrackedJob;

class JobStatDlg : public JobListPage {
 public:
  static constexpr int kListId = 5011;
  static constexpr int kCancelButtonId = 5034;
  static constexpr int kButtonPanelId = 5082;
  static constexpr int kMostRows = 30;

  // Makes the page's windows at once; the page ends hidden. The device
  // interface and the tracked jobs are the tracker window's (either may be
  // null); cancelAllowed is false for a device of controller family 8430.
  JobStatDlg(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
             FeatureServices* featureServices, DeviceInterface* deviceInterface, bool cancelAllowed,
             std::vector<TrackedJob>* trackedJobs);
  ~JobStatDlg() override;

  void CreateTabWindows() override;
  void HideTab() override;
  void ShowTab() override;
  void LayoutControls() override;
  void RefreshJobList() override;
  CQString GetHelpTopic() override { return CQString(u"db_active_jobs"); }
  LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam) override;

  HWND CancelButton() const { return m_hCancelButton; }
  HWND ButtonPanel() const { return m_hButtonPanel; }
  // The tooltip with the full caption, when the caption had to be cut.
  HWND CancelToolTip() const { return m_hToolTip; }
  int FocusStep() const { return m_iFocusStep; }

 protected:
  // The button is enabled for the first selected row when cancelling is
  // allowed and that row's owner is the user.
  void UpdateCancelButton();
  // Cancels the selected rows' jobs; 1 when a cancel failed and the list
  // was rebuilt, else 0.
  LRESULT CancelSelectedJobs();
  void OnTabKey(HWND tabCtrl);
  bool IsOwnJob(const CQString& owner) const;
  void FillList();

  DeviceInterface* m_pDeviceInterface = nullptr;
  HWND m_hCancelButton = nullptr;
  HWND m_hButtonPanel = nullptr;
  HWND m_hToolTip = nullptr;
  CQString m_strCancelCaption;
  std::vector<int> m_vecJobIds;
  std::vector<CQString> m_vecJobTags;
  bool m_bCancelAllowed = true;
  std::vector<TrackedJob>* m_pTrackedJobs = nullptr;
  int m_iFocusStep = 0;
};
