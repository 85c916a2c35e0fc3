// Text in the layer's one typeface (DejaVu Sans from the Debian package
// fonts-dejavu-core), rendered through FreeType with grey-scale coverage.
// Every requested face maps to it; size, weight, italics and underline are
// honoured.
#pragma once

#include <string_view>

#include "platform/ui/Gdi.h"
#include "platform/ui/internal/Surface.h"

namespace platform::ui {

struct FontMetrics {
  int ascent = 0;
  int descent = 0;
  int height = 0;
  int averageWidth = 0;
  int maxWidth = 0;
};

FontMetrics MeasureFont(const LOGFONTW& font);
int MeasureTextWidth(const LOGFONTW& font, std::u16string_view text);
// Draws text with its cell's top at top; coverage is blended into the
// surface within the clip rectangle (surface coordinates).
void DrawTextRun(Surface& surface, const RECT& clip, int x, int top, std::u16string_view text, COLORREF colour,
                 const LOGFONTW& font);
// Whether the typeface file was found (text is measured but not drawn
// without it).
bool FontAvailable();

}  // namespace platform::ui
