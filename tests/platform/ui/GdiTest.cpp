// The drawing layer: raster operations, one-bit conversions, transparent
// copies, text, and a dialog written out as a picture.
#include <cstdio>

#include "tests/platform/ui/support/UiTestSupport.h"
#include "tests/support/TestFiles.h"

namespace uitest {
namespace {

class GdiTest : public UiTest {
 protected:
  // A one-pixel colour bitmap selected into a memory context.
  struct Pixel {
    // Makes a bitmap of one bit per pixel when mono is set and of 32 otherwise. The bitmap that
    // was selected before is kept for the destructor. The handles are freed there, so a Pixel must
    // not be copied.
    explicit Pixel(COLORREF colour, bool mono = false) {
      dc = CreateCompatibleDC(nullptr);
      bitmap = mono ? CreateBitmap(1, 1, 1, 1, nullptr) : CreateBitmap(1, 1, 1, 32, nullptr);
      old = SelectObject(dc, bitmap);
      SetPixel(dc, 0, 0, colour);
    }
    ~Pixel() {
      // The bitmap has to leave the context first, because one that is still selected cannot be
      // deleted.
      SelectObject(dc, old);
      DeleteObject(bitmap);
      DeleteDC(dc);
    }
    COLORREF Get() const { return GetPixel(dc, 0, 0); }
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
  };
};

// A raster operation and the colour it must leave in the destination pixel.
struct RopCase {
  DWORD rop;
  COLORREF expected;
};

TEST_F(GdiTest, RasterOperationsCombineSourceDestinationAndPattern) {
  const COLORREF source = RGB(0xF0, 0x0F, 0x33);
  const COLORREF destination = RGB(0xCC, 0xAA, 0x55);
  const COLORREF pattern = RGB(0x12, 0x34, 0x56);
  // The operations work bit by bit, so each result can be computed on the whole COLORREF. For
  // SRCAND, F0 & CC = C0, 0F & AA = 0A and 33 & 55 = 11. The mask 0xFFFFFF clears the top byte
  // that ~ sets, as GetPixel returns it as zero.
  const RopCase cases[] = {
      {SRCCOPY, source},
      {SRCAND, source & destination},
      {SRCPAINT, source | destination},
      {SRCINVERT, source ^ destination},
      {NOTSRCCOPY, ~source & 0xFFFFFF},
      {SRCERASE, source & ~destination & 0xFFFFFF},
      {MERGEPAINT, (~source | destination) & 0xFFFFFF},
      {DSTINVERT, ~destination & 0xFFFFFF},
      {BLACKNESS, 0},
      {WHITENESS, 0xFFFFFF},
      {PATCOPY, pattern},
      {PATINVERT, pattern ^ destination},
  };
  for (const RopCase& c : cases) {
    // Both pixels are made anew for each case, since the copy before has overwritten its
    // destination.
    Pixel from(source);
    Pixel to(destination);
    HBRUSH brush = CreateSolidBrush(pattern);
    // The pattern is the brush selected into the destination context; PATCOPY and PATINVERT are
    // the two cases that use it.
    HGDIOBJ oldBrush = SelectObject(to.dc, brush);
    EXPECT_TRUE(BitBlt(to.dc, 0, 0, 1, 1, from.dc, 0, 0, c.rop));
    EXPECT_EQ(to.Get(), c.expected) << std::hex << "rop " << c.rop;
    // As with the bitmap, the brush must be out of the context before it is deleted.
    SelectObject(to.dc, oldBrush);
    DeleteObject(brush);
  }
}

TEST_F(GdiTest, ColourAndOneBitConvertThroughTheBackgroundAndTextColours) {
  // Colour to one bit: the source's background colour becomes white.
  Pixel green(RGB(0, 128, 0));
  Pixel mask(RGB(0, 0, 0), true);
  // The background colour equals the pixel's own colour, which is what makes the mask white.
  SetBkColor(green.dc, RGB(0, 128, 0));
  BitBlt(mask.dc, 0, 0, 1, 1, green.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.Get(), RGB(255, 255, 255));
  Pixel red(RGB(255, 0, 0));
  // The pixel is red and the background colour green, so they differ and the mask becomes black.
  SetBkColor(red.dc, RGB(0, 128, 0));
  BitBlt(mask.dc, 0, 0, 1, 1, red.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(mask.Get(), RGB(0, 0, 0));
  // One bit to colour: white takes the target's background colour, black its text colour.
  Pixel target(RGB(9, 9, 9));
  SetBkColor(target.dc, RGB(10, 20, 30));
  SetTextColor(target.dc, RGB(40, 50, 60));
  BitBlt(target.dc, 0, 0, 1, 1, mask.dc, 0, 0, SRCCOPY);
  // The mask is still black from the red copy, so the text colour is taken.
  EXPECT_EQ(target.Get(), RGB(40, 50, 60));
  // Turning the mask white makes the same copy give the background colour, 10, 20, 30.
  SetPixel(mask.dc, 0, 0, RGB(255, 255, 255));
  BitBlt(target.dc, 0, 0, 1, 1, mask.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(target.Get(), RGB(10, 20, 30));
}

TEST_F(GdiTest, StretchingAndTransparentCopies) {
  HDC source = CreateCompatibleDC(nullptr);
  HBITMAP two = CreateBitmap(2, 1, 1, 32, nullptr);
  SelectObject(source, two);
  SetPixel(source, 0, 0, RGB(0, 128, 0));
  SetPixel(source, 1, 0, RGB(200, 0, 0));
  HDC target = CreateCompatibleDC(nullptr);
  HBITMAP four = CreateBitmap(4, 1, 1, 32, nullptr);
  SelectObject(target, four);
  // A colour found nowhere in the source, so an untouched pixel can be recognised.
  for (int x = 0; x < 4; ++x) SetPixel(target, x, 0, RGB(1, 2, 3));
  // Two pixels stretched to four: source pixel 0 covers targets 0 and 1, source pixel 1 covers 2
  // and 3. Green is the transparent colour, so the first two targets keep their old value and the
  // other two become red.
  EXPECT_TRUE(TransparentBlt(target, 0, 0, 4, 1, source, 0, 0, 2, 1, RGB(0, 128, 0)));
  EXPECT_EQ(GetPixel(target, 0, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(target, 1, 0), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(target, 2, 0), RGB(200, 0, 0));
  EXPECT_EQ(GetPixel(target, 3, 0), RGB(200, 0, 0));
  // The contexts go before the bitmaps, which are still selected into them.
  DeleteDC(source);
  DeleteDC(target);
  DeleteObject(two);
  DeleteObject(four);
}

TEST_F(GdiTest, TextIsMeasuredAndDrawnInTheOneTypeface) {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(100, 30, 1, 32, nullptr);
  SelectObject(dc, bitmap);
  RECT all{0, 0, 100, 30};
  // The drawing starts from white, so that each dark pixel counted later comes from the text.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SIZE wide{};
  SIZE narrow{};
  GetTextExtentPoint32W(dc, u"WW", 2, &wide);
  GetTextExtentPoint32W(dc, u"ii", 2, &narrow);
  // Two wide letters must measure wider than two narrow ones, which a fixed-width font would not
  // give.
  EXPECT_GT(wide.cx, narrow.cx);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  EXPECT_EQ(metrics.tmHeight, wide.cy);
  // Only the letters are painted then, not a box of background colour behind them.
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 2, 2, u"Hello", 5);
  int dark = 0;
  for (int y = 0; y < 30; ++y) {
    // Checking one channel is enough, because the text is black on white. Below 128 also counts
    // the darker half of any smoothed edges.
    for (int x = 0; x < 100; ++x) dark += GetRValue(GetPixel(dc, x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(dark, 20) << "the letters left ink";
  // The width of 40 is the limit for the line breaks; the height of 0 does not matter, because
  // DT_CALCRECT measures and draws nothing.
  RECT box{0, 0, 40, 0};
  int height = DrawTextW(dc, u"one two three four", -1, &box, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_GT(height, metrics.tmHeight) << "wrapped onto more than one line";
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(GdiTest, ADialogOfTestControlsIsWrittenAsAPicture) {
  // This template goes straight to CreateDialogIndirectParamW and is not registered as a resource.
  // The numbers 1 to 8 are the ids used below to fill the controls.
  DialogTemplate form{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT | WS_VISIBLE,
                      0,
                      10,
                      10,
                      260,
                      190,
                      u"Test controls",
                      u"MS Shell Dlg",
                      8,
                      {{1, u"Static", u"&Name:", WS_VISIBLE | SS_LEFT, 0, 7, 9, 40, 8},
                       {2, u"Edit", u"Ada Lovelace", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 50, 7, 120, 13},
                       {3, u"Button", u"Send a copy", WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, 0, 50, 24, 100, 10},
                       {4, u"ComboBox", u"", WS_VISIBLE | CBS_DROPDOWNLIST | WS_TABSTOP, 0, 50, 38, 120, 60},
                       {5, u"SysListView32", u"", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER, 0, 7, 56, 163, 70},
                       {6, u"ListBox", u"", WS_VISIBLE | LBS_NOTIFY | WS_BORDER | WS_VSCROLL, 0, 178, 7, 75, 50},
                       {7, u"msctls_progress32", u"", WS_VISIBLE | 0, 0, 7, 132, 163, 10},
                       {8, u"SysTabControl32", u"", WS_VISIBLE | 0, 0, 178, 64, 75, 62},
                       {IDOK, u"Button", u"OK", WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 148, 168, 50, 14},
                       {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 203, 168, 50, 14}}};
  HWND dialog = CreateDialogIndirectParamW(TestModule(), &form, nullptr,
                                           [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
                                             // True for WM_INITDIALOG and false for everything
                                             // else, which leaves all other messages to the
                                             // default handling.
                                             return message == WM_INITDIALOG;
                                           },
                                           0);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, 4);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Comma"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  HWND list = GetDlgItem(dialog, 5);
  SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
  LVCOLUMNW name = TextColumn(u"Name", 120);
  LVCOLUMNW fax = TextColumn(u"Fax", 120);
  SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&name));
  SendMessageW(list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&fax));
  const char16_t* rows[][2] = {{u"Ada Lovelace", u"+44 20 7946 0000"}, {u"[Team]", u""}, {u"\u017Baneta", u"0049 30 1234"}};
  for (int i = 0; i < 3; ++i) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = const_cast<LPWSTR>(rows[i][0]);
    item.lParam = i;
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // The same structure now describes the second column. LVM_SETITEMTEXTW takes the row from
    // wParam and the column from iSubItem.
    item.iSubItem = 1;
    item.pszText = const_cast<LPWSTR>(rows[i][1]);
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
  }
  LVITEMW selected{};
  selected.stateMask = selected.state = LVIS_SELECTED;
  // Selects the last row by message, without moving the focus to the list.
  SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&selected));
  for (const char16_t* text : {u"Name", u"Fax", u"Phone"}) SendMessageW(GetDlgItem(dialog, 6), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(GetDlgItem(dialog, 6), LB_SETCURSEL, 1, 0);
  SendMessageW(GetDlgItem(dialog, 7), PBM_SETPOS, 60, 0);
  for (const char16_t* text : {u"Status", u"Jobs"}) {
    TCITEMW tab = TextTab(text);
    // The index 9 lies behind the last tab, so each tab is added at the end and the order stays
    // Status, Jobs.
    SendMessageW(GetDlgItem(dialog, 8), TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&tab));
  }
  CheckDlgButton(dialog, 3, BST_CHECKED);

  std::string path = std::string(UI_PICTURE_DIR) + "/ui-test-dialog.png";
  // Removes the picture of an earlier run, so the check below cannot pass on an old file.
  std::remove(path.c_str());
  ASSERT_TRUE(platform::ui::test::SaveWindowPng(dialog, path));
  // A PNG file starts with one byte that is not text, followed by these three letters, hence the
  // offset of 1.
  EXPECT_EQ(testsupport::ReadWholeFile(path).substr(1, 3), "PNG");
  // The list's selected row is highlighted while the list has no focus.
  RECT row{};
  // LVM_GETITEMRECT reads from left which part of the row is wanted and then overwrites the
  // rectangle with the answer.
  row.left = LVIR_BOUNDS;
  SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
  // Button-face grey is the colour of a selection without focus. It shows only because the list
  // has LVS_SHOWSELALWAYS; without that style the row would look unselected. The point lies two
  // pixels inside the row's corner.
  EXPECT_EQ(platform::ui::test::ClientPixel(list, row.left + 2, row.top + 2), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace uitest
