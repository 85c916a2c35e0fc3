// Where windows are and whether they show: rectangles, coordinates,
// placement, visibility and the enabled state.
#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowStyles.h"

BOOL GetWindowRect(HWND window, LPRECT rect);
BOOL GetClientRect(HWND window, LPRECT rect);
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Returns the offset it added, dx in the low word and dy in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL hasMenu, DWORD exStyle);

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);

// The result is the earlier visibility; FALSE also stands for an unknown window.
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
// The result is TRUE if the window was disabled before the call.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
