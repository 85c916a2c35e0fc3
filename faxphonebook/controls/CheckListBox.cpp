/*
 * Keeps a check state for each of the first eight rows of a list box and paints rows as a box plus
 * text. WindowProc is the way in: space or a click reaches Toggle, which stores the state through
 * SetState, invalidates the box strip and then tells the parent; the repaint comes back as
 * WM_DRAWITEM and ends in Draw. Records are made by the first SetState, and a row without one
 * counts as unchecked. Rows are matched to records by index alone, so code that moves rows has to
 * move the records with SwapItems.
 */
#include "faxphonebook/controls/CheckListBox.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/Modules.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UxTheme.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ListBox.h"

namespace {

struct SharedBitmap {
  std::once_flag loaded;
  HBITMAP bitmap = nullptr;
  SIZE cell{};
};

SharedBitmap& Shared() {
  static SharedBitmap* shared = new SharedBitmap();  // kept for the life of the process
  return *shared;
}

constexpr COLORREF kDisabledTextColour = RGB(0x80, 0x80, 0x80);

}  // namespace

HBITMAP CheckListBox::GetSharedBitmap() {
  SharedBitmap& shared = Shared();
  std::call_once(shared.loaded, [&shared] {
    shared.bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kCheckBitmapId));
    BITMAP info{};
    // Three cells lie side by side, so a bitmap 39 wide gives cells 13 wide. When loading fails
    // the cell stays 0 by 0, and call_once does not try again.
    if (shared.bitmap != nullptr && GetObjectW(shared.bitmap, sizeof(info), &info) != 0) {
      shared.cell = SIZE{info.bmWidth / 3, info.bmHeight};
    }
  });
  return shared.bitmap;
}

SIZE CheckListBox::GetCellSize() {
  GetSharedBitmap();
  return Shared().cell;
}

bool CheckListBox::InsideList(int index) const {
  return index >= 0 && index < static_cast<int>(SendMessageW(m_hList, LB_GETCOUNT, 0, 0));
}

// A disabled list disables each row; otherwise only a record with fEnabled at 0 does, so rows
// without a record or past the last slot count as enabled.
bool CheckListBox::IsItemDisabled(int index) const {
  if (!IsWindowEnabled(m_hList)) return true;
  if (index < 0 || index >= kMaxItems) return false;
  return m_pItems[index] != nullptr && m_pItems[index]->fEnabled == 0;
}

void CheckListBox::SetState(int index, int state) {
  // Item i keeps its state in slot i; items past the last slot have none.
  if (!InsideList(index) || index >= kMaxItems) return;
  if (m_pItems[index] == nullptr) m_pItems[index] = new CheckListItem();
  m_pItems[index]->iState = state;
  InvalidateBox(index);
  // Accessibility child ids start at 1, since 0 means the control itself.
  NotifyWinEvent(EVENT_OBJECT_STATECHANGE, m_hList, OBJID_CLIENT, index + 1);
}

int CheckListBox::GetState(int index) const {
  if (!InsideList(index) || index >= kMaxItems || m_pItems[index] == nullptr) return 0;
  return m_pItems[index]->iState;
}

void CheckListBox::SwapItems(int first, int second) {
  if (!InsideList(first) || !InsideList(second) || first == second) return;
  if (first >= kMaxItems || second >= kMaxItems) return;
  // Only the records change places; the list's strings and the repaint are left to the caller.
  std::swap(m_pItems[first], m_pItems[second]);
}

void CheckListBox::InvalidateBox(int index) {
  RECT rect{};
  if (SendMessageW(m_hList, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect)) == LB_ERR) {
    return;
  }
  rect.right = rect.left + GetCellSize().cx + 2;
  InvalidateRect(m_hList, &rect, FALSE);
}

void CheckListBox::Toggle(int index) {
  if (index >= kMaxItems) return;  // no slot: nothing to toggle or report
  int states = m_iMode == kThreeStateMode ? 3 : 2;
  // Two states go 0, 1, 0; with mode 6 they go 0, 1, 2, 0. The state is stored before the parent
  // is told, so a handler that calls GetState reads the new one.
  SetState(index, (GetState(index) + 1) % states);
  SendMessageW(GetParent(m_hList), WM_COMMAND,
               MAKEWPARAM(static_cast<WORD>(GetWindowLongPtrW(m_hList, GWLP_ID)), kStateChangedCode),
               reinterpret_cast<LPARAM>(m_hList));
}

void CheckListBox::Draw(const DRAWITEMSTRUCT& item) {
  int index = static_cast<int>(item.itemID);
  HDC dc = item.hDC;
  bool disabled = IsItemDisabled(index);
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  int itemHeight = item.rcItem.bottom - item.rcItem.top;
  COLORREF background = GetSysColor(selected && !disabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  SetBkColor(dc, background);
  int state = GetState(index);
  RECT rest = item.rcItem;

  HTHEME theme = nullptr;
  SIZE box{};
  if (IsAppThemed()) theme = OpenThemeData(m_hList, u"Button");
  // The bitmap branch also serves when the theme opens but gives no box size, which is why the
  // handle is closed after both branches.
  if (theme != nullptr && SUCCEEDED(GetThemePartSize(theme, dc, BP_CHECKBOX, CBS_UNCHECKEDNORMAL, nullptr, TS_TRUE, &box))) {
    int part = state == 1 ? CBS_CHECKEDNORMAL : state == 2 ? CBS_UNCHECKEDDISABLED : CBS_UNCHECKEDNORMAL;
    // A row 20 high with a box 13 high puts the box (20 - 13) / 2 + 1 = 4 pixels down; max keeps a
    // box taller than the row from starting above it.
    int top = item.rcItem.top + std::max(0, static_cast<int>(itemHeight - box.cy) / 2) + 1;
    RECT where{item.rcItem.left + 1, top, item.rcItem.left + 1 + box.cx, top + box.cy};
    DrawThemeBackground(theme, dc, BP_CHECKBOX, part, &where, nullptr);
    rest.left = item.rcItem.left + box.cx + 3;
  } else {
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &item.rcItem, brush);
    DeleteObject(brush);
    SIZE cell = GetCellSize();
    HBITMAP bitmap = GetSharedBitmap();
    if (bitmap != nullptr) {
      HDC memory = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(memory, bitmap);
      DWORD layout = GetLayout(dc);
      // Keeps the check mark from being flipped in a mirrored context. The state picks the cell:
      // with cells 13 wide, state 2 copies from x = 26.
      SetLayout(dc, layout | LAYOUT_BITMAPORIENTATIONPRESERVED);
      BitBlt(dc, item.rcItem.left + 1, item.rcItem.top + std::max(0, static_cast<int>(itemHeight - cell.cy) / 2) + 1,
             cell.cx, cell.cy, memory, cell.cx * state, 0, SRCCOPY);
      SetLayout(dc, layout);
      SelectObject(memory, old);
      DeleteDC(memory);
    }
    rest.left = item.rcItem.left + cell.cx + 2;
  }
  if (theme != nullptr) CloseThemeData(theme);

  if (disabled) {
    SetTextColor(dc, kDisabledTextColour);
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  } else if (selected) {
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  } else {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  }
  if (m_iTextHeight == 0) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    m_iTextHeight = metrics.tmHeight;
  }
  int length = static_cast<int>(SendMessageW(m_hList, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
  // LB_GETTEXTLEN answers -1 for a bad index, which is treated as length 0; the extra element
  // takes the terminator that LB_GETTEXT writes.
  std::vector<WCHAR> text(static_cast<std::size_t>(std::max(0, length)) + 1, 0);
  if (length > 0) SendMessageW(m_hList, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  // ETO_OPAQUE fills the rest of the row with the background colour even when there is no text, so
  // the colours have to be chosen before this call.
  ExtTextOutW(dc, rest.left, item.rcItem.top + std::max(0, (itemHeight - m_iTextHeight) / 2), ETO_OPAQUE, &rest,
              text.data(), static_cast<UINT>(std::max(0, length)), nullptr);
}

LRESULT CheckListBox::WindowProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<CheckListBox*>(GetWindowLongPtrW(list, GWLP_USERDATA));
  if (self == nullptr) return 0;
  switch (message) {
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item != nullptr && static_cast<int>(item->itemID) >= 0) {
        if ((item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) self->Draw(*item);
        if ((item->itemAction & ODA_FOCUS) != 0) {
          RECT rest = item->rcItem;
          rest.left += GetCellSize().cx + 2;
          // DrawFocusRect works by XOR, so a second call on the same rectangle removes it; one
          // branch therefore serves both gaining and losing the focus.
          DrawFocusRect(item->hDC, &rest);
        }
      }
      break;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        int selection = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        if (selection != LB_ERR && !self->IsItemDisabled(selection)) self->Toggle(selection);
      }
      break;
    case WM_LBUTTONDOWN: {
      SetFocus(list);
      int y = GET_Y_LPARAM(lParam);
      int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
      int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
      if (height > 0 && y >= 0 && y < count * height) {
        // With rows 16 high, row 3 at the top and y = 40, the index is 3 + 40 / 16 = 5.
        int index = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)) + y / height;
        // A click below the last item (possible when the list is scrolled)
        // concerns no item.
        if (index < count && !self->IsItemDisabled(index) && GET_X_LPARAM(lParam) < GetCellSize().cx + 2) {
          self->Toggle(index);
        }
      }
      break;
    }
    case WM_THEMECHANGED:
      self->m_fThemeChanged = 1;
      break;
    default:
      break;
  }
  return self->m_pfnPreviousProc != nullptr ? CallWindowProcW(self->m_pfnPreviousProc, list, message, wParam, lParam)
                                            : DefWindowProcW(list, message, wParam, lParam);
}

void CheckListBox::Destroy() {
  // The procedure goes back before the records are freed, so that list messages no longer arrive
  // here. IsWindow covers a list that is already gone, and the emptied slots leave a second call
  // nothing to free.
  if (m_pfnPreviousProc != nullptr && IsWindow(m_hList)) {
    SetWindowLongPtrW(m_hList, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPreviousProc));
  }
  m_pfnPreviousProc = nullptr;
  for (CheckListItem*& item : m_pItems) {
    delete item;
    item = nullptr;
  }
}
