// A tab page that stands in for a page not built yet (the status page): it
// has its page id, its title (texts 1263, 1253 and 1505 for the status,
// active-jobs and completed-jobs ids) and its help topic
// ("db_status_device", "db_active_jobs", "db_completed_jobs") and places no
// window of its own.
#pragma once

#include "jobtracker/pages/TabBase.h"

class PlaceholderPage : public TabBase {
 public:
  PlaceholderPage(int pageId, HWND tabCtrl, const ProductData* productData, const CQString& printerName);

  void CreateTabWindows() override {}
  void HideTab() override { m_bShown = false; }
  void ShowTab() override { m_bShown = true; }
  const CQString& GetTabTitle() override { return m_strTitle; }
  void LayoutControls() override {}
  CQString GetHelpTopic() override;

  int PageId() const { return m_nPageId; }
  bool IsShown() const { return m_bShown; }

 private:
  int m_nPageId;
  bool m_bShown = false;
};
