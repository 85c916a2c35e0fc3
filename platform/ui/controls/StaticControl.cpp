// The "Static" class: text, frames, bitmaps and owner-drawn statics.
#include "platform/ui/Drawing.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/controls/Static.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// Paints static controls and answers their messages, with font, icon and image handles kept per
// window. StaticProcedure offers each message to HandleFontMessage first and handles the rest in
// its switch. Changes of image, text or enabled state only invalidate the window, and Paint draws
// it on a later WM_PAINT according to the type in the window style. Icon and image handles are
// stored and handed back but not destroyed here.
struct StaticState : ControlState {
  HFONT font = nullptr;
  HICON icon = nullptr;
  HANDLE image = nullptr;
};

void Paint(HWND control, StaticState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(control, &paint);
  RECT client{};
  GetClientRect(control, &client);
  DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  DWORD type = style & SS_TYPEMASK;
  // The parent draws through this dc while SendMessageW waits, so EndPaint has to come after the
  // call. The early return also skips the colour request and the sunken edge below.
  if (type == SS_OWNERDRAW) {
    DRAWITEMSTRUCT item{ODT_STATIC, static_cast<UINT>(ControlId(control)), 0, ODA_DRAWENTIRE, 0, control, dc, client, 0};
    if (!IsWindowEnabled(control)) item.itemState |= ODS_DISABLED;
    SendMessageW(GetParent(control), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    EndPaint(control, &paint);
    return;
  }
  HBRUSH background = ControlColours(control, dc, WM_CTLCOLORSTATIC);
  switch (type) {
    case SS_BLACKRECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
      break;
    case SS_WHITERECT:
      FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_ETCHEDFRAME:
      DrawEdge(dc, &client, EDGE_ETCHED, BF_RECT);
      break;
    case SS_ICON:
      FillRect(dc, &client, background);
      break;
    case SS_BITMAP: {
      FillRect(dc, &client, background);
      BITMAP info{};
      // GetObjectW returns 0 when it cannot describe the handle; then only the background is
      // shown. Otherwise info supplies the size to copy.
      if (state.image != nullptr && GetObjectW(state.image, sizeof(info), &info) != 0) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, state.image);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
        // The bitmap is taken out before the memory dc is deleted, since a bitmap can be selected
        // into only one dc at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
      }
      break;
    }
    default: {
      FillRect(dc, &client, background);
      HGDIOBJ oldFont = SelectControlFont(dc, state.font);
      SetBkMode(dc, TRANSPARENT);
      // Comes after ControlColours so that the grey replaces any text colour set on the dc until
      // then.
      if (!IsWindowEnabled(control)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      // Types other than centre and right, including those without a case of their own, are
      // aligned left.
      UINT format = type == SS_CENTER ? DT_CENTER : type == SS_RIGHT ? DT_RIGHT : DT_LEFT;
      format |= type == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK;
      if ((style & SS_NOPREFIX) != 0) format |= DT_NOPREFIX;
      if ((style & SS_ENDELLIPSIS) != 0) format |= DT_END_ELLIPSIS;
      // DT_VCENTER takes effect only with DT_SINGLELINE, so vertically centred text stays on one
      // line.
      if ((style & SS_CENTERIMAGE) != 0) format |= DT_VCENTER | DT_SINGLELINE;
      // Holds 1023 characters and the terminator; GetWindowTextW cuts off longer text.
      WCHAR text[1024] = {};
      GetWindowTextW(control, text, 1024);
      DrawTextW(dc, text, -1, &client, format);
      SelectObject(dc, oldFont);
      break;
    }
  }
  // Drawn last because the fills above would cover it.
  if ((style & SS_SUNKEN) != 0) DrawEdge(dc, &client, BDR_SUNKENOUTER, BF_RECT);
  EndPaint(control, &paint);
}

}  // namespace

LRESULT StaticProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  StaticState* state = ControlStateOf<StaticState>(control);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(control, state->font, message, wParam, lParam, &result)) return result;
  DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case STM_SETICON: {
      HICON previous = state->icon;
      state->icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(control, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(state->icon);
    case STM_SETIMAGE: {
      // Read before the store so that the caller gets back the handle being replaced. Only
      // IMAGE_ICON selects the icon field; any other kind uses image.
      HANDLE previous = wParam == IMAGE_ICON ? static_cast<HANDLE>(state->icon) : state->image;
      if (wParam == IMAGE_ICON) {
        state->icon = reinterpret_cast<HICON>(lParam);
      } else {
        state->image = reinterpret_cast<HANDLE>(lParam);
      }
      InvalidateRect(control, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(previous);
    }
    case STM_GETIMAGE:
      return reinterpret_cast<LRESULT>(wParam == IMAGE_ICON ? static_cast<HANDLE>(state->icon) : state->image);
    case WM_LBUTTONDOWN:
      if ((style & SS_NOTIFY) != 0) NotifyCommand(control, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if ((style & SS_NOTIFY) != 0) NotifyCommand(control, STN_DBLCLK);
      return 0;
    case WM_NCHITTEST:
      // HTTRANSPARENT lets the mouse reach a window of the same thread beneath, such as the
      // parent. With SS_NOTIFY the control takes the clicks itself and reports them.
      return (style & SS_NOTIFY) != 0 ? HTCLIENT : HTTRANSPARENT;
    case WM_SETTEXT:
      // The default procedure stores the text that Paint later reads with GetWindowTextW, so it
      // runs before the repaint is requested.
      DefWindowProcW(control, message, wParam, lParam);
      InvalidateRect(control, nullptr, TRUE);
      return TRUE;
    case WM_ENABLE:
      InvalidateRect(control, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(control, *state);
      return 0;
    default:
      return DefWindowProcW(control, message, wParam, lParam);
  }
}

}  // namespace platform::ui
