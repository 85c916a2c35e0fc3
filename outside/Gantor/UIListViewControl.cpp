/*
 * Creates the report list window, then sets its font, extended styles and tooltip in that order,
 * each by a message to a window that must already exist.
 */
#include "outside/Gantor/UIListViewControl.h"

#include "platform/ui/CommonControls.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowMessages.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTip.h"

UIListViewControl::UIListViewControl(HWND parent, int controlId, const RECT& area, HFONT font, bool fullRowSelect,
                                     HWND tooltips, DWORD extendedStyle, DWORD flags) {
  (void)flags;
  m_hList = CreateWindowExW(0, WC_LISTVIEWW, u"",
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            area.left, area.top, area.right - area.left, area.bottom - area.top, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), nullptr, nullptr);
  // On failure m_hList stays null and the rest is skipped.
  if (m_hList == nullptr) return;
  HFONT listFont = font != nullptr ? font : reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0));
  if (listFont != nullptr) SendMessageW(m_hList, WM_SETFONT, reinterpret_cast<WPARAM>(listFont), FALSE);
  const DWORD extended = extendedStyle | (fullRowSelect ? LVS_EX_FULLROWSELECT : 0);
  // The first value is the mask of styles to change, so passing the same bits twice switches these
  // on and leaves others alone.
  SendMessageW(m_hList, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  if (tooltips != nullptr) {
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The first flag makes uId a window handle rather than a number; the second lets the tooltip
    // watch the list's mouse messages itself, so the parent need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = parent;
    tool.uId = reinterpret_cast<UINT_PTR>(m_hList);
    tool.lpszText = const_cast<LPWSTR>(u"");
    SendMessageW(tooltips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}
