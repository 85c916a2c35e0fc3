// The "SysTabControl32" class. A tab chosen by the user (click, or the
// arrow keys while the control has the focus) sends TCN_SELCHANGING, which
// the parent may refuse by answering TRUE, and then TCN_SELCHANGE;
// TCM_SETCURSEL changes the tab without notifications.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/TabControl.h"
#include "platform/ui/gdi/FontEngine.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

constexpr int kRowHeight = 21;
constexpr int kTabPadding = 12;
constexpr int kMinimumTabWidth = 42;

struct TabItem {
  std::u16string text;
  LPARAM param = 0;
  int image = -1;
};

// current and focus are indexes into items, or -1 for none, so code that inserts or erases items
// has to move them too.
struct TabState : ControlState {
  HFONT font = nullptr;
  std::vector<TabItem> items;
  int current = -1;
  int focus = -1;
  bool focused = false;
};

// Without a font of its own the control measures with the default GUI font; a handle that yields
// no font object gives an empty LOGFONTW.
LOGFONTW FontOf(const TabState& state) {
  auto object = FindGdiObjectAs<FontObject>(state.font != nullptr ? static_cast<HGDIOBJ>(state.font)
                                                                   : GetStockObject(DEFAULT_GUI_FONT));
  return object ? object->font : LOGFONTW{};
}

// Adds up the widths of the tabs before this one, so a changed text or font moves the later tabs
// without any stored layout. Texts 20 and 50 wide give widths 42 (the minimum) and 62, so the tabs
// span 2 to 44 and 44 to 106. An index outside the list gives an empty rectangle.
RECT TabRect(const TabState& state, int index) {
  LOGFONTW font = FontOf(state);
  int left = 2;
  for (int i = 0; i <= index && i < static_cast<int>(state.items.size()); ++i) {
    int width = std::max(kMinimumTabWidth, MeasureTextWidth(font, state.items[static_cast<std::size_t>(i)].text) +
                                               kTabPadding);
    if (i == index) return RECT{left, 2, left + width, kRowHeight};
    left += width;
  }
  return RECT{0, 0, 0, 0};
}

// The way in for changes that need the parent's consent. The index may be out of range or already
// current; both return before any notification, so callers needn't check. The parent is asked
// while current still holds the old tab and told once it holds the new one, so TCM_GETCURSEL
// answers accordingly in each handler.
void Choose(HWND tab, TabState& state, int index) {
  if (index < 0 || index >= static_cast<int>(state.items.size()) || index == state.current) return;
  NMHDR header{};
  if (NotifyParent(tab, TCN_SELCHANGING, &header) != 0) return;
  state.current = index;
  state.focus = index;
  InvalidateRect(tab, nullptr, TRUE);
  NMHDR changed{};
  NotifyParent(tab, TCN_SELCHANGE, &changed);
}

void Paint(HWND tab, TabState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(tab, &paint);
  RECT client{};
  GetClientRect(tab, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT page{client.left, kRowHeight, client.right, client.bottom};
  // The page's edge is drawn before the tabs so that the selected tab can paint over part of it.
  DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(tab) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  for (int i = 0; i < static_cast<int>(state.items.size()); ++i) {
    RECT cell = TabRect(state, i);
    bool selected = i == state.current;
    // The selected tab grows by 2 at the left, top and right. Its bottom is then set one pixel
    // below the row, which covers the page's top edge and makes tab and page look joined.
    if (selected) InflateRect(&cell, 2, 2);
    cell.bottom = kRowHeight + (selected ? 1 : 0);
    FillRect(dc, &cell, GetSysColorBrush(selected ? COLOR_WINDOW : COLOR_BTNFACE));
    DrawEdge(dc, &cell, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT);
    const std::u16string& text = state.items[static_cast<std::size_t>(i)].text;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (selected && state.focused) {
      RECT focus = cell;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  }
  SelectObject(dc, oldFont);
  EndPaint(tab, &paint);
}

}  // namespace

LRESULT TabControlProcedure(HWND tab, UINT message, WPARAM wParam, LPARAM lParam) {
  TabState* state = ControlStateOf<TabState>(tab);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(tab, state->font, message, wParam, lParam, &result)) return result;
  // Both are taken before the message is known: count is the number of tabs before any change, and
  // item means something only for the messages that carry a TCITEMW.
  auto count = static_cast<int>(state->items.size());
  auto* item = reinterpret_cast<TCITEMW*>(lParam);
  switch (message) {
    case WM_GETDLGCODE:
      // Asks the dialog code to leave the arrow keys to this control; otherwise they would move
      // between controls and not reach WM_KEYDOWN below.
      return DLGC_WANTARROWS;
    case TCM_INSERTITEMW: {
      if (item == nullptr) return -1;
      // An index past the end appends, and one that is negative as an int inserts at the front.
      int index = std::clamp(static_cast<int>(wParam), 0, count);
      TabItem added;
      if ((item->mask & TCIF_TEXT) != 0) added.text = TextFromParameter(item->pszText);
      if ((item->mask & TCIF_PARAM) != 0) added.param = item->lParam;
      if ((item->mask & TCIF_IMAGE) != 0) added.image = item->iImage;
      state->items.insert(state->items.begin() + index, added);
      // With no current tab, tab 0 becomes current without a notification. Otherwise the same tab
      // stays current: if it is 1, inserting at 0 or 1 makes it 2, while inserting at 2 leaves it.
      if (state->current < 0) {
        state->current = 0;
        state->focus = 0;
      } else if (state->current >= index && count > 0) {
        ++state->current;
        state->focus = state->current;
      }
      InvalidateRect(tab, nullptr, TRUE);
      return index;
    }
    case TCM_SETITEMW:
    case TCM_GETITEMW: {
      if (item == nullptr || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
      TabItem& target = state->items[wParam];
      if (message == TCM_SETITEMW) {
        if ((item->mask & TCIF_TEXT) != 0) target.text = TextFromParameter(item->pszText);
        if ((item->mask & TCIF_PARAM) != 0) target.param = item->lParam;
        if ((item->mask & TCIF_IMAGE) != 0) target.image = item->iImage;
        InvalidateRect(tab, nullptr, TRUE);
        return TRUE;
      }
      if ((item->mask & TCIF_TEXT) != 0 && item->pszText != nullptr && item->cchTextMax > 0) {
        // cchTextMax counts the closing zero: with 5, "General" comes back as "Gene".
        std::size_t n = std::min<std::size_t>(target.text.size(), static_cast<std::size_t>(item->cchTextMax - 1));
        std::copy_n(target.text.begin(), n, item->pszText);
        item->pszText[n] = 0;
      }
      if ((item->mask & TCIF_PARAM) != 0) item->lParam = target.param;
      if ((item->mask & TCIF_IMAGE) != 0) item->iImage = target.image;
      return TRUE;
    }
    case TCM_DELETEITEM: {
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
      state->items.erase(state->items.begin() + static_cast<long>(wParam));
      // Deleting the current tab leaves none current, and the parent is not notified. Deleting an
      // earlier one shifts the index: with current 2, deleting tab 0 gives 1.
      if (state->current == static_cast<int>(wParam)) {
        state->current = -1;
      } else if (state->current > static_cast<int>(wParam)) {
        --state->current;
      }
      state->focus = state->current;
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      state->items.clear();
      state->current = state->focus = -1;
      InvalidateRect(tab, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMCOUNT:
      return count;
    case TCM_GETCURSEL:
      return state->current;
    case TCM_SETCURSEL: {
      if (static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return -1;
      // The answer is -1 when no tab was current, the same value as for a bad index.
      int previous = state->current;
      state->current = state->focus = static_cast<int>(wParam);
      InvalidateRect(tab, nullptr, TRUE);
      return previous;
    }
    case TCM_GETCURFOCUS:
      return state->focus;
    case TCM_SETCURFOCUS:
      if (static_cast<int>(wParam) >= 0 && static_cast<int>(wParam) < count) {
        state->focus = static_cast<int>(wParam);
        // Unlike TCM_SETCURSEL, this goes through Choose, so the parent is asked and told.
        Choose(tab, *state, state->focus);
      }
      return 0;
    case TCM_GETITEMRECT: {
      if (lParam == 0 || static_cast<int>(wParam) < 0 || static_cast<int>(wParam) >= count) return FALSE;
      *reinterpret_cast<RECT*>(lParam) = TabRect(*state, static_cast<int>(wParam));
      return TRUE;
    }
    case TCM_ADJUSTRECT: {
      auto* rect = reinterpret_cast<RECT*>(lParam);
      if (rect == nullptr) return 0;
      // A nonzero wParam turns a page area into the control's rectangle, and zero does the
      // reverse. With zero, 0, 0, 200, 100 becomes 2, 23, 198, 98; a nonzero call restores it.
      if (wParam != 0) {
        rect->left -= 2;
        rect->top -= kRowHeight + 2;
        rect->right += 2;
        rect->bottom += 2;
      } else {
        rect->left += 2;
        rect->top += kRowHeight + 2;
        rect->right -= 2;
        rect->bottom -= 2;
      }
      return 0;
    }
    case WM_LBUTTONDOWN: {
      SetFocus(tab);
      POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (int i = 0; i < count; ++i) {
        // PtInRect leaves out the right and bottom edges, so a point on the border of two tabs
        // belongs to the right one only.
        RECT cell = TabRect(*state, i);
        if (PtInRect(&cell, point)) {
          Choose(tab, *state, i);
          break;
        }
      }
      return 0;
    }
    case WM_KEYDOWN: {
      NMHDR header{};
      NotifyParent(tab, TCN_KEYDOWN, &header);
      // Choose's range check stops the movement at both ends, with no wrapping. With no current
      // tab, right picks tab 0 and left does nothing.
      if (wParam == VK_LEFT) Choose(tab, *state, state->current - 1);
      if (wParam == VK_RIGHT) Choose(tab, *state, state->current + 1);
      return 0;
    }
    case WM_SETFOCUS:
      state->focused = true;
      InvalidateRect(tab, nullptr, TRUE);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      InvalidateRect(tab, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only add flicker.
      return 1;
    case WM_PAINT:
      Paint(tab, *state);
      return 0;
    default:
      return DefWindowProcW(tab, message, wParam, lParam);
  }
}

}  // namespace platform::ui
