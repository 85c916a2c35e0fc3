// Regions: sets of pixels made of rectangles, combined and tested, and the
// region a window takes as its shape. A window's shape decides where it
// takes the mouse (WindowFromPoint) and is kept as its state, so tests can
// read it back with GetWindowRgn.
#pragma once

#include "platform/ui/Gdi.h"

constexpr int ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = ERROR;

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

constexpr DWORD OBJ_REGION = 8;

// A new region the caller deletes with DeleteObject; an empty rectangle
// makes an empty region.
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// Makes target the combination of the two sources (the second is not used
// by RGN_COPY); target may be one of them. Answers the kind of the result,
// or ERROR for a bad handle or mode.
int CombineRgn(HRGN target, HRGN first, HRGN second, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
// The smallest rectangle around the region; answers its kind.
int GetRgnBox(HRGN region, LPRECT box);
BOOL EqualRgn(HRGN first, HRGN second);

// Gives the window a shape in window coordinates; the window owns the
// region from then on (it is deleted with the window or by the next call),
// and null takes the shape away. Answers zero for a bad window handle or a
// region that is not one.
int SetWindowRgn(HWND window, HRGN region, BOOL redraw);
// Copies the window's shape into region; ERROR when the window has none.
int GetWindowRgn(HWND window, HRGN region);
