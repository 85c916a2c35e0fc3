// The layer's screen and the frames that windows draw around their client
// areas. All sizes are fixed so layout numbers are exact in tests.
#pragma once

#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;
constexpr int kTaskbarHeight = 40;
constexpr int kCaptionHeight = 23;
constexpr int kToolCaptionHeight = 17;
constexpr int kMenuBarHeight = 20;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kBorder = 1;
constexpr int kEdge = 2;

// Thickness of the non-client area on each side (left, top, right, bottom).
RECT NonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
// The client area in window coordinates (0, 0 is the window's top left).
RECT ClientAreaInWindow(const Window& window);
// Top-left corners in screen coordinates.
POINT WindowScreenOrigin(HWND window);
POINT ClientScreenOrigin(HWND window);
// The window and every ancestor are visible.
bool IsShownOnScreen(HWND window);

}  // namespace platform::ui
