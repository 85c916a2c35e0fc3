// Icons: loaded from a module's icon resources (type ICON, the bytes of an
// .ico file) through LoadImageW or LoadIconW, drawn and destroyed. An icon
// loaded with LR_SHARED is one handle per module and number for the life of
// the process: loading it again answers the same handle and DestroyIcon
// leaves it alone.
#pragma once

#include "platform/ui/UiTypes.h"

constexpr UINT DI_MASK = 0x0001;
constexpr UINT DI_IMAGE = 0x0002;
constexpr UINT DI_NORMAL = 0x0003;

HICON LoadIconW(HINSTANCE module, LPCWSTR name);
BOOL DestroyIcon(HICON icon);
// Draws the icon at its own size when width and height are 0.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);

namespace platform::ui {

// What LoadImageW does for IMAGE_ICON.
HICON LoadIconResource(HINSTANCE module, LPCWSTR name, int width, int height, bool shared);

}  // namespace platform::ui
