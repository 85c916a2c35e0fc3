// One page of the tracker window's tab control. The tracker window drives
// its pages only through these operations; a page owns the child windows it
// places in the tab control (they go with the tab control).
//
// The per-printer temporary path is the user's private temporary folder
// (users/<uid>/temp, 0700, owner checked) followed directly by the printer
// name without blanks, ':', '*', '?', '<', '>', '"', '|', '\' and '/'. When
// there is no temporary folder the path stays empty and a page writes no
// file (a path relative to the current folder is never formed).
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

class ProductData;

class TabBase {
 public:
  TabBase(HWND tabCtrl, const ProductData* productData, const CQString& printerName);
  virtual ~TabBase();
  TabBase(const TabBase&) = delete;
  TabBase& operator=(const TabBase&) = delete;

  virtual void CreateTabWindows() = 0;
  virtual void HideTab() = 0;
  virtual void ShowTab() = 0;
  virtual const CQString& GetTabTitle() = 0;
  virtual void LayoutControls() = 0;
  virtual void RefreshStatus() {}
  virtual void RefreshJobList() {}
  virtual CQString GetHelpTopic() = 0;
  // WM_COMMAND and WM_NOTIFY that reach the tab control; true when handled.
  virtual LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam);
  // A page that adds menu items answers true only when it is the current
  // page, and inserts them when a menu is given.
  virtual BOOL AddMenuItems(HMENU menu, bool isCurrentPage);

  // The tab control's client area below the tab row.
  RECT PageArea() const;
  const CQString& TempPath() const { return m_strTempPath; }

 protected:
  CQString m_strTitle;
  HWND m_hTabCtrl = nullptr;
  const ProductData* m_pProductData = nullptr;
  CQString m_strPrinterName;
  CQString m_strTempPath;
};

namespace jobtracker {

// The printer name without the characters a file name cannot hold.
CQString CleanPrinterNameForPath(const CQString& printerName);

}  // namespace jobtracker
