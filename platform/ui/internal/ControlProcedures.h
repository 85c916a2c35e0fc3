// The window procedures of the layer's own classes.
#pragma once

#include "platform/ui/UiTypes.h"

namespace platform::ui {

// All ten share the window procedure signature, so any of them can serve as a window class's
// procedure: window, message and two parameters whose meaning depends on the message, as does that
// of the result.
LRESULT DialogProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ButtonProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT StaticProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT EditProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ListBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ComboBoxProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ProgressBarProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ToolTipProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT TabControlProcedure(HWND, UINT, WPARAM, LPARAM);
LRESULT ListViewProcedure(HWND, UINT, WPARAM, LPARAM);

}  // namespace platform::ui
