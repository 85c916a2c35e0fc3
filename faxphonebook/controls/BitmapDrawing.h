// Drawing the utility's bitmaps and fonts.
#pragma once

#include "faxphonebook/controls/ImageRecord.h"
#include "platform/ui/UiTypes.h"

// Draws the bitmap stretched to width by height at x, y; its pixels of
// colour 0x008000 leave the destination as it was. The mask colour is the
// context's background colour while the mask is applied (white in practice).
void DrawTransparentBitmap(const ImageRecord& image, HDC dc, int x, int y, int width, int height, COLORREF maskColour);

// Draws the bitmap at its own size over the place of a control of a dialog
// (mirrored placement for right-to-left languages), leaving out its
// transparent colour. Called while the dialog paints.
void DrawBitmapAtControl(const ImageRecord& image, HWND dialog, HWND control);

// Gives the control a bold copy of its font and answers it; the caller
// deletes it.
HFONT MakeBoldFont(HWND control);
