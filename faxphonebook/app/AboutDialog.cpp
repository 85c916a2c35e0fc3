/*
 * Shows a modal box with a picture and lines of text, and builds the Arial fonts for them.
 * ShowAboutDialog runs AboutDialogProc, which on WM_INITDIALOG allocates one AboutObjects record
 * and keeps its pointer in the window's user data. FontFor fills the record's font slots on first
 * use, both when the product name is measured and when Windows asks how to paint the statics.
 * WM_CLOSE frees the record and ends the dialog, so a new way out must pass through it too.
 */
#include "faxphonebook/app/AboutDialog.h"

#include <algorithm>
#include <string_view>

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/store/StoreTexts.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Modules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Static.h"

namespace {

constexpr int kPictureControl = 1289;
constexpr int kProductControl = 135;
constexpr int kVersionControl = 1286;
constexpr int kCopyrightControl = 1288;
constexpr UINT kTitleText = 3225;
constexpr UINT kProductText = 412;
constexpr UINT kVersionText = 3973;
constexpr UINT kCopyrightText = 4825;
constexpr const char16_t* kVersion = u"5.1055.3.0N 2025.06.11";

// The picture and the three fonts, made once and deleted on close.
struct AboutObjects {
  HBITMAP picture = nullptr;
  HFONT product = nullptr;
  HFONT version = nullptr;
  HFONT other = nullptr;
};

// Product and version have slots of their own; any other static shares the third. The font is
// cached because WM_CTLCOLORSTATIC comes with each repaint and would otherwise leak a new font
// every time.
HFONT FontFor(HWND dialog, AboutObjects& objects, int control) {
  HFONT* slot = control == kProductControl ? &objects.product
                : control == kVersionControl ? &objects.version
                                             : &objects.other;
  if (*slot == nullptr) {
    HDC dc = GetDC(dialog);
    *slot = control == kProductControl   ? CreateDialogFont(dc, 24, FW_BOLD)
            : control == kVersionControl ? CreateDialogFont(dc, 10, FW_BOLD)
                                         : CreateDialogFont(dc, 9, FW_NORMAL);
    ReleaseDC(dialog, dc);
  }
  return *slot;
}

// Sets the product name and fits the static's height to it, keeping its
// bottom edge.
void SetProductName(HWND dialog, AboutObjects& objects) {
  HWND product = GetDlgItem(dialog, kProductControl);
  const CQString text = TextResourceLoader::LoadStringW(kProductText);
  SetWindowTextW(product, text.GetString());
  RECT rect{};
  GetWindowRect(product, &rect);
  // GetWindowRect gives screen coordinates, but MoveWindow places a child in its parent's client
  // area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  // The width is fixed to the control's and DT_CALCRECT computes the wrapped height without
  // drawing. A longer name grows upward: with top 50, bottom 80 and a text 64 high, the control
  // ends up from 16 to 80.
  RECT measured{0, 0, rect.right - rect.left, 0};
  HDC dc = GetDC(dialog);
  HGDIOBJ old = SelectObject(dc, FontFor(dialog, objects, kProductControl));
  DrawTextW(dc, text.GetString(), -1, &measured, DT_WORDBREAK | DT_CALCRECT);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  const int height = measured.bottom - measured.top;
  MoveWindow(product, rect.left, rect.bottom - height, rect.right - rect.left, height, FALSE);
}

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* objects = reinterpret_cast<AboutObjects*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      objects = new AboutObjects();
      SetWindowLongPtrW(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(objects));
      objects->picture = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_ABOUT_PICTURE));
      SendDlgItemMessageW(dialog, kPictureControl, STM_SETIMAGE, IMAGE_BITMAP,
                          reinterpret_cast<LPARAM>(objects->picture));
      SetWindowTextW(dialog, TextResourceLoader::LoadStringW(kTitleText).GetString());
      SetProductName(dialog, *objects);
      const CQString version = TextResourceLoader::LoadStringW(kVersionText) + u" " + kVersion;
      SetDlgItemTextW(dialog, kVersionControl, version.GetString());
      const CQString copyright = storetexts::Formatted(kCopyrightText, u"2000");
      SetDlgItemTextW(dialog, kCopyrightControl, copyright.GetString());
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      // Before WM_INITDIALOG and after WM_CLOSE there is no record to take a font from.
      if (objects == nullptr) return FALSE;
      HDC dc = reinterpret_cast<HDC>(wParam);
      const int control = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      SelectObject(dc, FontFor(dialog, *objects, control));
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkMode(dc, TRANSPARENT);
      // The null brush leaves the background unpainted, which together with the transparent text
      // mode keeps the picture visible behind the text.
      return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        // OK and Cancel go through WM_CLOSE, so the fonts and the picture are freed in one place.
        SendMessageW(dialog, WM_CLOSE, 0, 0);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      if (objects != nullptr) {
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(objects->picture), static_cast<HGDIOBJ>(objects->product),
                               static_cast<HGDIOBJ>(objects->version), static_cast<HGDIOBJ>(objects->other)}) {
          if (object != nullptr) DeleteObject(object);
        }
        delete objects;
        // Later messages, up to the window's end, then find no record instead of freed memory.
        SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
      }
      EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HFONT CreateDialogFont(HDC dc, int points, int weight) {
  // The point size at the device's vertical resolution, rounded as MulDiv.
  const int pixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
  LOGFONTW font{};
  // Adding 36, half of 72, rounds to the nearest pixel: 24 points at 96 pixels per inch give (2304
  // + 36) / 72 = 32. The minus sign asks for character height rather than cell height.
  font.lfHeight = -((points * pixelsPerInch + 36) / 72);
  font.lfWeight = weight;
  font.lfCharSet = 1;  // the default character set
  const std::u16string_view face = u"Arial";
  // The face name is copied without a terminator; the zeroed LOGFONTW supplies it.
  std::copy(face.begin(), face.end(), font.lfFaceName);
  return CreateFontIndirectW(&font);
}

void ShowAboutDialog(HWND owner, bool rightToLeft) {
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(rightToLeft ? IDD_ABOUT_RTL : IDD_ABOUT), owner,
                  AboutDialogProc, 0);
}
