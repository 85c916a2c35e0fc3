/*
 * Connects a control with its parent window and its font. Notifications and colour requests look
 * up the parent first and then use SendMessageW, so the parent's handler has finished when the
 * call returns. Without a parent no notification goes out, and the colours come from
 * DefWindowProcW. The font that HandleFontMessage stores in the control's state is the one its
 * painting code later hands to SelectControlFont.
 */
#include "platform/ui/controls/ControlSupport.h"

#include "platform/ui/Drawing.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"

namespace platform::ui {

HWND ParentOf(HWND control) {
  auto window = PeekWindowObject(control);
  if (!window) return nullptr;
  // A top-level window has an owner in place of a parent, and its notifications go there.
  return IsTopLevel(*window) ? window->owner : window->parent;
}

int ControlId(HWND control) {
  auto window = PeekWindowObject(control);
  return window ? static_cast<int>(window->id) : 0;
}

void NotifyCommand(HWND control, WORD code) {
  HWND parent = ParentOf(control);
  if (parent == nullptr) return;
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(ControlId(control)), code),
               reinterpret_cast<LPARAM>(control));
}

LRESULT NotifyParent(HWND control, UINT code, NMHDR* header) {
  HWND parent = ParentOf(control);
  // The header belongs to the caller and is filled in place, so it has to live until the send
  // returns.
  if (parent == nullptr || header == nullptr) return 0;
  header->hwndFrom = control;
  header->idFrom = static_cast<UINT_PTR>(ControlId(control));
  header->code = code;
  return SendMessageW(parent, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

HBRUSH ControlColours(HWND control, HDC dc, UINT colourMessage) {
  HWND parent = ParentOf(control);
  LRESULT brush = 0;
  if (parent != nullptr) {
    brush = SendMessageW(parent, colourMessage, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
  }
  // A parent that answers 0 has chosen no brush, so the default one is used.
  if (brush == 0) brush = DefWindowProcW(control, colourMessage, reinterpret_cast<WPARAM>(dc),
                                         reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<HBRUSH>(brush);
}

HGDIOBJ SelectControlFont(HDC dc, HFONT font) {
  // Callers must select the returned font back before they release the context.
  return SelectObject(dc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
}

bool HandleFontMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_SETFONT) {
    // Only the handle is kept; whoever created the font must keep it alive while the control uses
    // it.
    font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam) != 0) InvalidateRect(control, nullptr, TRUE);
    *result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    *result = reinterpret_cast<LRESULT>(font);
    return true;
  }
  return false;
}

}  // namespace platform::ui
