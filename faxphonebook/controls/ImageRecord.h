// A bitmap with the colour that stands for "transparent" in it.
#pragma once

#include "platform/ui/Gdi.h"

// The colour every bitmap of the utility uses for its see-through parts.
constexpr COLORREF kTransparentImageColour = RGB(0, 128, 0);

struct ImageRecord {
  HBITMAP hBitmap = nullptr;
  COLORREF crTransparent = kTransparentImageColour;
};
