/*
 * Paints bitmaps without their transparent colour and switches a control to a bold font.
 * DrawTransparentBitmap builds its own mask and works in a caller's context at any size, while
 * DrawBitmapAtControl gets the dialog's context, works out the place from window rectangles and
 * leaves the masking to TransparentBlt. Both return without drawing when the image has no usable
 * bitmap.
 */
#include "faxphonebook/controls/BitmapDrawing.h"

#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WindowPlacement.h"

namespace {

constexpr int kRightToLeftShift = 20;

}  // namespace

void DrawTransparentBitmap(const ImageRecord& image, HDC dc, int x, int y, int width, int height,
                           COLORREF maskColour) {
  BITMAP info{};
  if (image.hBitmap == nullptr || GetObjectW(image.hBitmap, sizeof(info), &info) == 0) return;
  if (width <= 0 || height <= 0) return;
  HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  HDC imageDc = CreateCompatibleDC(dc);
  HDC maskDc = CreateCompatibleDC(dc);
  COLORREF oldBackground = SetBkColor(dc, maskColour);
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  HGDIOBJ oldImage = SelectObject(imageDc, image.hBitmap);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  // The mask: 1 where the image has the transparent colour. It is made with
  // the same stretch as the image below, so that the two line up pixel for
  // pixel whatever the size drawn.
  SetBkColor(imageDc, kTransparentImageColour);
  StretchBlt(maskDc, 0, 0, width, height, imageDc, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // XOR, AND, XOR: where the mask is 1 and maskColour is white, a destination pixel D becomes ((D
  // ^ I) & white) ^ I = D; where it is 0 the AND gives black and the last XOR leaves I. The two
  // colours set on dc above are what the mask bits turn into, so they must stay set until here.
  StretchBlt(dc, x, y, width, height, imageDc, 0, 0, info.bmWidth, info.bmHeight, SRCINVERT);
  StretchBlt(dc, x, y, width, height, maskDc, 0, 0, width, height, SRCAND);
  StretchBlt(dc, x, y, width, height, imageDc, 0, 0, info.bmWidth, info.bmHeight, SRCINVERT);
  SelectObject(maskDc, oldMask);
  SelectObject(imageDc, oldImage);
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBackground);
  DeleteObject(mask);
  DeleteDC(maskDc);
  DeleteDC(imageDc);
}

void DrawBitmapAtControl(const ImageRecord& image, HWND dialog, HWND control) {
  BITMAP info{};
  if (image.hBitmap == nullptr || GetObjectW(image.hBitmap, sizeof(info), &info) == 0) return;
  HDC dc = GetDC(dialog);
  RECT client{};
  RECT dialogWindow{};
  RECT controlWindow{};
  GetClientRect(dialog, &client);
  GetWindowRect(dialog, &dialogWindow);
  GetWindowRect(control, &controlWindow);
  // The client area is taken to end at the window's bottom edge: with the bottom at 500 and a
  // client height of 400 its top is 100, so a control at 130 gets y = 30.
  LONG clientTop = dialogWindow.bottom - (client.bottom - client.top);
  LONG x = TextResourceLoader::IsRightToLeftLanguage() ? controlWindow.right - dialogWindow.right + kRightToLeftShift
                                                       : controlWindow.left - dialogWindow.left;
  LONG y = controlWindow.top - clientTop;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, image.hBitmap);
  TransparentBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, info.bmWidth, info.bmHeight,
                 image.crTransparent);
  SelectObject(memory, old);
  ReleaseDC(dialog, dc);
  DeleteDC(memory);
}

HFONT MakeBoldFont(HWND control) {
  auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  GetObjectW(font, sizeof(description), &description);
  description.lfWeight = FW_BOLD;
  HFONT bold = CreateFontIndirectW(&description);
  // The control uses the font without owning it, so the handle has to outlive that use. FALSE asks
  // for no immediate repaint.
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(bold), FALSE);
  return bold;
}
