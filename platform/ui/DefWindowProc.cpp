// The default handling of window messages.
#include <algorithm>

#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Rectangles.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/gdi/GdiObjects.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/MenuAccess.h"

using namespace platform::ui;

namespace {

// Paints the non-client area from the outside in. `inner` shrinks as the frame, the caption and
// the menu bar are drawn, so the order of these blocks fixes where the next one lands.
void DrawFrame(HWND handle) {
  auto window = PeekWindowObject(handle);
  if (!window) return;
  HDC dc = GetWindowDC(handle);
  if (dc == nullptr) return;
  // A window DC has its origin at the window's upper left corner, so the screen rectangle is
  // shifted to start at 0,0.
  RECT whole{0, 0, window->rect.right - window->rect.left, window->rect.bottom - window->rect.top};
  RECT insets = NonClientInsets(window->style, window->exStyle, window->menu != nullptr);
  int frame = 0;
  // The styles can be combined, so the first match wins. WS_CAPTION contains the WS_DLGFRAME and
  // WS_BORDER bits, hence a captioned window without WS_THICKFRAME gets the dialog frame.
  if ((window->style & WS_THICKFRAME) != 0) {
    frame = kThickFrame;
  } else if ((window->style & WS_DLGFRAME) != 0 || (window->exStyle & WS_EX_DLGMODALFRAME) != 0) {
    frame = kDialogFrame;
  } else if ((window->style & WS_BORDER) != 0) {
    frame = kBorder;
  }
  RECT inner = whole;
  if (frame > 0) {
    // System colour brushes belong to the system and must not be deleted here, unlike the font and
    // pen made below.
    HBRUSH face = GetSysColorBrush(frame == kBorder ? COLOR_WINDOWFRAME : COLOR_BTNFACE);
    FillRect(dc, &whole, face);
    FrameRect(dc, &whole, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&inner, -frame, -frame);
  }
  // WS_CAPTION is two bits, so both must be compared. A test for nonzero would give a caption to a
  // window that has just WS_BORDER.
  if ((window->style & WS_CAPTION) == WS_CAPTION) {
    int height = (window->exStyle & WS_EX_TOOLWINDOW) != 0 ? kToolCaptionHeight : kCaptionHeight;
    RECT caption{inner.left, inner.top, inner.right, inner.top + height};
    bool active = GetActiveWindow() == handle;
    FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    LOGFONTW font{};
    font.lfHeight = -12;
    font.lfWeight = FW_NORMAL;
    HFONT captionFont = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, captionFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    // The right margin of 26 pixels keeps the title clear of the close cross, whose centre is 13
    // pixels from the caption's right edge.
    RECT text{caption.left + 6, caption.top, caption.right - 26, caption.bottom};
    DrawTextW(dc, window->text.c_str(), static_cast<int>(window->text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    if ((window->style & WS_SYSMENU) != 0) {
      int cx = caption.right - 13;
      int cy = caption.top + height / 2;
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_CAPTIONTEXT));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      MoveToEx(dc, cx - 4, cy - 4, nullptr);
      // LineTo leaves out its end point, so the target is one pixel further: the stroke covers cx
      // - 4 to cx + 4.
      LineTo(dc, cx + 5, cy + 5);
      MoveToEx(dc, cx + 4, cy - 4, nullptr);
      LineTo(dc, cx - 5, cy + 5);
      // The old pen goes back first, because an object must not be deleted while it is selected
      // into a DC. The same holds for the font below.
      SelectObject(dc, oldPen);
      DeleteObject(pen);
    }
    SelectObject(dc, old);
    DeleteObject(captionFont);
    inner.top += height;
  }
  // For a child window the menu argument of CreateWindowExW carries the control id, so no menu bar
  // is drawn there.
  if (window->menu != nullptr && (window->style & WS_CHILD) == 0) {
    RECT bar{inner.left, inner.top, inner.right, inner.top + kMenuBarHeight};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_MENUBAR));
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    int x = bar.left + 6;
    for (const std::u16string& item : MenuItemTexts(window->menu)) {
      SIZE size{};
      GetTextExtentPoint32W(dc, item.c_str(), static_cast<int>(item.size()), &size);
      // A cell is its text plus 12 pixels and the next one starts at its right edge. With bar.left
      // at 0, texts 30 and 40 wide get the cells 6 to 48 and 48 to 100.
      RECT cell{x, bar.top, x + size.cx + 12, bar.bottom};
      DrawTextW(dc, item.c_str(), static_cast<int>(item.size()), &cell, DT_SINGLELINE | DT_VCENTER);
      x = cell.right;
    }
    SelectObject(dc, old);
    inner.top += kMenuBarHeight;
  }
  if ((window->exStyle & WS_EX_CLIENTEDGE) != 0) {
    // This is the client area, as the insets give it, widened by kEdge on all four sides, so the
    // sunken edge lies directly around the client.
    RECT edge{insets.left - kEdge, insets.top - kEdge, whole.right - insets.right + kEdge,
              whole.bottom - insets.bottom + kEdge};
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  }
  if ((window->exStyle & WS_EX_STATICEDGE) != 0) {
    RECT edge{insets.left - kBorder, insets.top - kBorder, whole.right - insets.right + kBorder,
              whole.bottom - insets.bottom + kBorder};
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  }
  ReleaseDC(handle, dc);
}

// Sets the text and background colours in the control's DC and answers the matching brush.
// Background colour and brush must agree, or text would stand on patches of another colour.
LRESULT ControlColour(HDC dc, UINT message) {
  bool windowColoured = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(windowColoured ? COLOR_WINDOW : COLOR_BTNFACE));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(windowColoured ? COLOR_WINDOW : COLOR_BTNFACE));
}

}  // namespace

// Handles what a window procedure passes on. A handle without a window object answers 0 for all
// messages. Text, icons and the redraw flag are changed under WindowLock.
LRESULT DefWindowProcW(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
  auto window = PeekWindowObject(handle);
  if (!window) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (create != nullptr) {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        window->text = TextFromParameter(create->lpszName);
      }
      // Answering FALSE here would make the creation of the window fail.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(handle);
      return 0;
    case WM_SETTEXT: {
      {
        std::lock_guard<std::recursive_mutex> guard(WindowLock());
        window->text = TextFromParameter(reinterpret_cast<LPCWSTR>(lParam));
      }
      InvalidateRect(handle, nullptr, TRUE);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<WCHAR*>(lParam);
      // wParam is the capacity with the terminating null. Zero has to be turned away first, since
      // wParam - 1 is unsigned and would wrap to a huge count. "Hello" with wParam 4 stores "Hel"
      // and returns 3.
      if (buffer == nullptr || wParam == 0) return 0;
      std::lock_guard<std::recursive_mutex> guard(WindowLock());
      std::size_t count = std::min<std::size_t>(window->text.size(), wParam - 1);
      std::copy_n(window->text.begin(), count, buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH: {
      std::lock_guard<std::recursive_mutex> guard(WindowLock());
      return static_cast<LRESULT>(window->text.size());
    }
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // The empty BeginPaint and EndPaint pair validates the update region; without it WM_PAINT
      // would keep coming back.
      BeginPaint(handle, &paint);
      EndPaint(handle, &paint);
      return 0;
    }
    case WM_NCPAINT:
      DrawFrame(handle);
      return 0;
    case WM_ERASEBKGND: {
      HBRUSH brush = window->windowClass->background;
      // 0 tells the sender that the background was not erased, 1 that it was.
      if (brush == nullptr) return 0;
      RECT client{};
      GetClientRect(handle, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_SETCURSOR:
      if (window->windowClass->cursor != nullptr) SetCursor(window->windowClass->cursor);
      return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return ControlColour(reinterpret_cast<HDC>(wParam), message);
    case WM_SYSCOMMAND:
      // The system uses the low four bits of the command itself, so they are masked off: 0xF063
      // still counts as SC_CLOSE, 0xF060. WM_CLOSE is sent rather than handled here, so that the
      // window's own procedure can decide.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(handle, WM_CLOSE, 0, 0);
      return 0;
    case WM_ACTIVATE:
      // The low word holds the activation state; the high word has the minimized flag and must not
      // take part in the test.
      if (LOWORD(wParam) != WA_INACTIVE) SetFocus(handle);
      return 0;
    case WM_NCACTIVATE:
      // TRUE lets the change of activation go ahead.
      return TRUE;
    case WM_MOUSEACTIVATE:
      return 1;  // MA_ACTIVATE
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_CONTEXTMENU:
      // Passes the request up from parent to parent until a procedure handles it or a top-level
      // window is reached.
      if (!IsTopLevel(*window)) return SendMessageW(window->parent, WM_CONTEXTMENU, wParam, lParam);
      return 0;
    case WM_SETREDRAW: {
      std::lock_guard<std::recursive_mutex> guard(WindowLock());
      window->redrawEnabled = wParam != 0;
      return 0;
    }
    case WM_SETICON: {
      std::lock_guard<std::recursive_mutex> guard(WindowLock());
      // Values other than ICON_SMALL select the big icon. The previous icon is handed back and not
      // destroyed here.
      HICON& slot = wParam == ICON_SMALL ? window->smallIcon : window->bigIcon;
      HICON previous = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case WM_GETICON:
      return reinterpret_cast<LRESULT>(wParam == ICON_SMALL ? window->smallIcon : window->bigIcon);
    default:
      return 0;
  }
}
