// The About dialog of the phonebook utility (template 100, right-to-left
// 32795): picture 255, the product name in large type, the version and the
// copyright line, drawn in white over the picture.
#pragma once

#include "platform/ui/UiTypes.h"

// Shows it modal to the owner.
void ShowAboutDialog(HWND owner, bool rightToLeft);

// An "Arial" font of the weight whose height is minus the point size at the
// device's vertical resolution.
HFONT CreateDialogFont(HDC dc, int points, int weight);
