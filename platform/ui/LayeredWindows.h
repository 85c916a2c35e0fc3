// Layered windows and finding the window under a screen point. The layer
// draws no blending: the opacity a layered window was given is kept as its
// state and read back with GetLayeredWindowAttributes.
#pragma once

#include "platform/ui/UiTypes.h"

constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// Fails (ERROR_INVALID_PARAMETER) for a window without WS_EX_LAYERED;
// taking WS_EX_LAYERED away forgets the attributes.
BOOL SetLayeredWindowAttributes(HWND window, COLORREF key, BYTE alpha, DWORD flags);
// Fails for a window that is not layered or was given no attributes.
BOOL GetLayeredWindowAttributes(HWND window, COLORREF* key, BYTE* alpha, DWORD* flags);

// The window that takes the mouse at a screen point: the visible top-level
// window holding it in its rectangle and shape (topmost windows first, then
// the newest), then its deepest visible child there. Static controls without
// SS_NOTIFY are passed through, as their hit test answers HTTRANSPARENT.
HWND WindowFromPoint(POINT point);
