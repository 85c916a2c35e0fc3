// Drawing bitmaps with a transparent colour, picture buttons and bold fonts.
#include "faxphonebook/controls/BitmapButton.h"
#include "faxphonebook/controls/BitmapDrawing.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using namespace platform::ui::test;
using uitest::UiTest;

// The three picture colours and the background all differ, so a pixel read back tells whether it
// was drawn, left alone or wrongly drawn in the transparent colour.
constexpr COLORREF kGreen = RGB(0, 128, 0);
constexpr COLORREF kRed = RGB(200, 30, 30);
constexpr COLORREF kBlue = RGB(20, 40, 220);
constexpr COLORREF kBackground = RGB(90, 90, 90);

// Bitmap 900 of the test program (resources/transparent-checker.bmp): 4 by 4,
// a red and blue checker (red where x + y is even) with a transparent green
// border column on the left.
constexpr int kPictureBitmapId = 900;

class BitmapDrawingTest : public UiTest {
 protected:
  // A new memory context holds only a one-pixel monochrome bitmap, so a 32-bit canvas is selected
  // to get exact colours back. It is filled with the background colour so that untouched pixels
  // can be recognised.
  BitmapDrawingTest() {
    image.hBitmap = LoadBitmapW(nullptr, MAKEINTRESOURCEW(kPictureBitmapId));
    dc = CreateCompatibleDC(nullptr);
    canvas = CreateBitmap(16, 16, 1, 32, nullptr);
    old = SelectObject(dc, canvas);
    RECT all{0, 0, 16, 16};
    HBRUSH brush = CreateSolidBrush(kBackground);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~BitmapDrawingTest() override {
    // The context's first bitmap goes back in before the canvas is deleted, because GDI does not
    // delete a bitmap properly while it is selected in a context.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    BitmapButton::DeleteImage(image);
  }
  ImageRecord image;
  HDC dc = nullptr;
  HBITMAP canvas = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(BitmapDrawingTest, TransparentColourLeavesTheDestinationUntouched) {
  // Drawn at (2, 3) with 4 by 4 pixels, the picture covers columns 2 to 5 and rows 3 to 6.
  DrawTransparentBitmap(image, dc, 2, 3, 4, 4, RGB(255, 255, 255));
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(GetPixel(dc, 2, 3 + y), kBackground) << "the green column is see-through";
    // Picture pixel (1, 0) has an odd sum and is blue, and (1, 1) has an even sum and is red.
    for (int x = 1; x < 4; ++x) EXPECT_EQ(GetPixel(dc, 2 + x, 3 + y), (x + y) % 2 == 0 ? kRed : kBlue);
  }
  // These three points lie just outside the picture: to the left, to the right and below.
  EXPECT_EQ(GetPixel(dc, 1, 3), kBackground);
  EXPECT_EQ(GetPixel(dc, 6, 3), kBackground);
  EXPECT_EQ(GetPixel(dc, 2, 7), kBackground);
  // White is what a new context has as its background colour, so reading it here shows that
  // drawing left no other colour set.
  EXPECT_EQ(GetBkColor(dc), RGB(255, 255, 255)) << "the context's colours are put back";
}

TEST_F(BitmapDrawingTest, StretchedDrawingsKeepTheTransparentPartsSeeThrough) {
  // Drawn at 8 by 8 (and at an odd 3 by 3), every target pixel is either
  // the background or a colour of the picture, never the green.
  for (int size : {8, 3}) {
    DrawTransparentBitmap(image, dc, 0, 0, size, size, RGB(255, 255, 255));
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        COLORREF pixel = GetPixel(dc, x, y);
        EXPECT_NE(pixel, kGreen) << size << ": " << x << "," << y;
        // At 8 by 8 each picture pixel covers 2 by 2, so the green column falls on x 0 and 1. At 3
        // by 3 the columns do not map evenly and the earlier drawing lies underneath, so only the
        // absence of green is checked.
        if (size == 8 && x < 2) {
          EXPECT_EQ(pixel, kBackground);
        }
      }
    }
  }
}

TEST_F(BitmapDrawingTest, ARecordWithoutBitmapDrawsNothing) {
  ImageRecord none;
  DrawTransparentBitmap(none, dc, 0, 0, 4, 4, RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 1), kBackground);
}

constexpr int kButtonId = 1397;
constexpr int kPictureId = 1404;
// The dialog procedure is a plain function and reaches the button under test through this pointer.
// While it is null, draw requests are left unhandled, so a test sets it only for as long as its
// button object lives.
BitmapButton* g_button = nullptr;

INT_PTR OwnerProcedure(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_DRAWITEM && wParam == kButtonId && g_button != nullptr) {
    g_button->Draw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return FALSE;
}

HWND MakeButtonDialog() {
  static const DialogTemplate form{
      WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 120, 60, u"Buttons", u"MS Shell Dlg", 8,
      {{kButtonId, u"Button", u"", WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 5, 5, 14, 14},
       {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP, 0, 60, 5, 40, 14},
       {kPictureId, u"Static", u"", WS_VISIBLE | SS_LEFT, 0, 30, 30, 20, 20}}};
  return CreateDialogIndirectParamW(nullptr, &form, nullptr, OwnerProcedure, 0);
}

TEST_F(BitmapDrawingTest, ButtonAttachSizesItAndCentresTheImage) {
  HWND dialog = MakeButtonDialog();
  {
    BitmapButton button;
    g_button = &button;
    // The button size is in pixels and replaces the size from the template, while the image box is
    // in dialog units. Both are set before Attach, which works out the layout from them.
    button.m_szButton = SIZE{21, 22};
    button.m_szImageBox = SIZE{14, 13};
    ASSERT_TRUE(button.SetBitmaps(kPictureBitmapId, 0));
    button.Attach(dialog, GetDlgItem(dialog, kButtonId));
    RECT rect{};
    GetWindowRect(GetDlgItem(dialog, kButtonId), &rect);
    EXPECT_EQ(rect.right - rect.left, 21);
    EXPECT_EQ(rect.bottom - rect.top, 22);
    // With this font's base units of 6 by 13, the width is 10 * 6 / 4 = 15 and the height 9 * 13 /
    // 8 = 14.6, rounded to 15.
    EXPECT_EQ(button.m_szImage.cx, 15);  // (14 - 4) dialog units
    EXPECT_EQ(button.m_szImage.cy, 15);  // (13 - 4) dialog units, rounded
    // Half of the space left over: (21 - 15) / 2 = 3 across, and (22 - 15) / 2 = 3.5, cut to 3,
    // down.
    EXPECT_EQ(button.m_ptImageOffset.x, 3);
    EXPECT_EQ(button.m_ptImageOffset.y, 3);
    PaintNow(dialog);
    // Point (10, 1) of the 15 by 15 image falls on picture pixel (2, 0), whose even sum makes it
    // red.
    EXPECT_EQ(ClientPixel(GetDlgItem(dialog, kButtonId), 3 + 10, 3 + 1), kRed) << "the image is drawn at its offset";
    EXPECT_FALSE(button.SetBitmaps(kPictureBitmapId + 1, 0)) << "a bitmap that is not there does not load";
    g_button = nullptr;
  }
  // The destructor gave the button its procedure back.
  EXPECT_EQ(SendMessageW(GetDlgItem(dialog, kButtonId), WM_GETDLGCODE, 0, 0) & DLGC_BUTTON, DLGC_BUTTON);
  BitmapButton missing;
  // No control has this id, so GetDlgItem gives null and Attach must leave the object unattached.
  missing.Attach(dialog, GetDlgItem(dialog, 4711));
  EXPECT_EQ(missing.m_pfnPreviousProc, nullptr) << "nothing is subclassed without a button";
  DestroyWindow(dialog);
}

TEST_F(BitmapDrawingTest, ThemedButtonIsDrawnHotUnderTheMouseUntilItLeavesOrLosesTheFocus) {
  // The theme has to be active before the button object is made, since the object already reports
  // itself as themed before it is attached.
  SetThemesActive(true);
  HWND dialog = MakeButtonDialog();
  BitmapButton button;
  g_button = &button;
  EXPECT_EQ(button.m_iThemed, 1);
  button.m_szButton = SIZE{21, 22};
  button.m_szImageBox = SIZE{14, 13};
  button.SetBitmaps(kPictureBitmapId, 0);
  HWND window = GetDlgItem(dialog, kButtonId);
  button.Attach(dialog, window);
  // The picture button is the first tab stop and gets the focus when the dialog opens. Moving the
  // focus to OK leaves the mouse as the only cause of a hot state.
  SetFocus(GetDlgItem(dialog, IDOK));
  PumpUntilIdle();
  // Drops the draws recorded during the setup, so that the first check sees only what the mouse
  // causes.
  TakeThemeDraws();
  // Gives the state of the last draw since the previous call. With no draw it gives -1, so a
  // missing repaint fails instead of passing on an older state.
  auto lastState = [] {
    auto draws = TakeThemeDraws();
    return draws.empty() ? -1 : draws.back().state;
  };
  MoveMouse(window, POINT{5, 5});
  EXPECT_EQ(button.m_iHover, 1);
  EXPECT_EQ(lastState(), PBS_HOT);
  MoveMouseAway();
  EXPECT_EQ(button.m_iHover, 0);
  EXPECT_EQ(lastState(), PBS_NORMAL);
  MoveMouse(window, POINT{5, 5});
  EXPECT_EQ(lastState(), PBS_HOT);
  SetFocus(window);
  PumpUntilIdle();
  EXPECT_EQ(lastState(), PBS_HOT) << "focused and hovered";
  // The mouse is still over the button here, so it is the loss of focus alone that ends the hover.
  SetFocus(GetDlgItem(dialog, IDOK));
  PumpUntilIdle();
  EXPECT_EQ(button.m_iHover, 0);
  EXPECT_EQ(lastState(), PBS_NORMAL);
  g_button = nullptr;
  DestroyWindow(dialog);
}

TEST_F(BitmapDrawingTest, ClassicDisabledButtonShowsItsDisabledImageOrOnlyTheFrame) {
  HWND dialog = MakeButtonDialog();
  BitmapButton button;
  g_button = &button;
  button.m_szButton = SIZE{21, 22};
  button.m_szImageBox = SIZE{14, 13};
  button.SetBitmaps(kPictureBitmapId, 0);  // no disabled image
  HWND window = GetDlgItem(dialog, kButtonId);
  button.Attach(dialog, window);
  EnableWindow(window, FALSE);
  PaintNow(dialog);
  // This is the point that is red on the enabled button. With no disabled image loaded it must
  // show the plain button face.
  EXPECT_EQ(ClientPixel(window, 3 + 10, 3 + 1), GetSysColor(COLOR_BTNFACE)) << "no image, only the frame";
  EXPECT_TRUE(TakeThemeDraws().empty());
  g_button = nullptr;
  DestroyWindow(dialog);
}

TEST_F(BitmapDrawingTest, BitmapAtControlAndBoldFont) {
  HWND dialog = MakeButtonDialog();
  HWND picture = GetDlgItem(dialog, kPictureId);
  RECT dialogWindow{};
  RECT client{};
  RECT control{};
  GetWindowRect(dialog, &dialogWindow);
  GetClientRect(dialog, &client);
  GetWindowRect(picture, &control);
  // The dialog is painted first, because a paint that came after the direct drawing would cover
  // it.
  PaintNow(dialog);
  DrawBitmapAtControl(image, dialog, picture);
  // The place the utility computes: window-relative x, and the client top
  // taken as the window bottom less the client height.
  int x = control.left - dialogWindow.left;
  int y = control.top - (dialogWindow.bottom - client.bottom);
  // Picture pixel (1, 0) is blue and (1, 1) below it is red. Column 0 is the green one.
  EXPECT_EQ(ClientPixel(dialog, x + 1, y), kBlue);
  EXPECT_EQ(ClientPixel(dialog, x + 1, y + 1), kRed);
  EXPECT_NE(ClientPixel(dialog, x, y + 1), kGreen) << "the transparent colour is left out";

  HFONT bold = MakeBoldFont(picture);
  LOGFONTW description{};
  GetObjectW(reinterpret_cast<HGDIOBJ>(SendMessageW(picture, WM_GETFONT, 0, 0)), sizeof(description), &description);
  EXPECT_EQ(description.lfWeight, FW_BOLD);
  // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67, rounded to 11. The minus sign means
  // character height without the internal leading.
  EXPECT_EQ(description.lfHeight, -11) << "the dialog font's size is kept";
  DestroyWindow(dialog);
  // A control does not own the font it is given, so the caller deletes it, and only after the
  // control that uses it is gone.
  DeleteObject(bold);
}

}  // namespace
