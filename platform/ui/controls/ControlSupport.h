// What the layer's controls share: their state slot, notifying the parent,
// fonts and colours.
#pragma once

#include <memory>

#include "platform/ui/CommonControls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

// The control state kept in the window, made on first use. Only the
// control's procedure asks for it, on the window's own thread, so it takes
// no lock.
template <typename T>
T* ControlStateOf(HWND control) {
  auto window = PeekWindowObject(control);
  if (!window) return nullptr;
  if (!window->control) window->control = std::make_unique<T>();
  return dynamic_cast<T*>(window->control.get());
}

// The font every control keeps from WM_SETFONT.
struct FontHolder : ControlState {
  HFONT font = nullptr;
};

HWND ParentOf(HWND control);
int ControlId(HWND control);
// WM_COMMAND to the parent with the control's id and a notification code.
void NotifyCommand(HWND control, WORD code);
// WM_NOTIFY to the parent; fills in the header's window, id and code.
LRESULT NotifyParent(HWND control, UINT code, NMHDR* header);
// Asks the parent for the colours of a control (WM_CTLCOLOR...); answers
// the brush to paint the background with.
HBRUSH ControlColours(HWND control, HDC dc, UINT colourMessage);
// Selects the control's font (or the GUI font) into a context; answers the
// previous font.
HGDIOBJ SelectControlFont(HDC dc, HFONT font);
// Handles WM_SETFONT and WM_GETFONT for a control; true when it did.
bool HandleFontMessage(HWND control, HFONT& font, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

}  // namespace platform::ui
