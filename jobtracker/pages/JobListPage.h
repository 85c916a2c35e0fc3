// What the two job pages share: the list control over the page area, the
// data model's feature services they read the job list from, the user's
// name and store, and the choice between the user's own jobs and all jobs
// (menu commands 4000 and 4001, the per-user value "OnlyMyJobs").
#pragma once

#include <memory>
#include <vector>

#include "jobtracker/pages/TabBase.h"
#include "outside/Brannel/User.h"
#include "outside/Gantor/UIListViewControl.h"
#include "outside/Gantor/UIServices.h"

class FeatureServices;

// One column of a job list: its title text and width.
struct JobListColumn {
  UINT title;
  int width;
};

class JobListPage : public TabBase {
 public:
  static constexpr UINT kCommandOnlyMyJobs = 4000;
  static constexpr UINT kCommandAllJobs = 4001;

  JobListPage(HWND tabCtrl, const ProductData* productData, const CQString& printerName,
              FeatureServices* featureServices);
  ~JobListPage() override;

  const CQString& GetTabTitle() override { return m_strTitle; }
  void RefreshStatus() override {}
  BOOL AddMenuItems(HMENU menu, bool isCurrentPage) override;

  // The page's list; null before CreateTabWindows.
  UIListViewControl* List() const { return m_pListView.get(); }
  const CQString& UserName() const { return m_strUserName; }

 protected:
  // Makes the list with the control id over the page area, with its
  // columns and without its border.
  void CreateList(int controlId, const std::vector<JobListColumn>& columns);
  // Handles the menu commands 4000 and 4001: stores the choice and
  // refreshes the list. True when the message was one of them.
  bool HandleListChoice(UINT message, WPARAM wParam);
  // Whether the device reports times in its own zone ("QBDS_SUPPORT").
  bool DeviceTimesInLocalZone() const;
  // Whether the page skips the job of this owner under the user's choice.
  bool SkipsOwner(bool onlyMine, const CQString& owner) const { return onlyMine && owner.Compare(m_strUserName) != 0; }

  CQString m_strUserName;
  std::unique_ptr<UIListViewControl> m_pListView;
  std::unique_ptr<UIServices> m_pUIServices;
  FeatureServices* m_pFeatureServices = nullptr;
  User m_User{CQString(u"PrinterDriver")};
};
