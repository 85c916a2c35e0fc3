// Input state of a thread: keyboard focus, activation, mouse capture, key
// state, mouse tracking and cursors.
#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WindowMessages.h"

HWND SetFocus(HWND window);
HWND GetFocus();
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
HWND GetForegroundWindow();

HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

SHORT GetKeyState(int virtualKey);

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request);
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);

#define IDC_ARROW MAKEINTRESOURCEW(32512)
#define IDC_IBEAM MAKEINTRESOURCEW(32513)
#define IDC_WAIT MAKEINTRESOURCEW(32514)
#define IDC_HAND MAKEINTRESOURCEW(32649)
HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
