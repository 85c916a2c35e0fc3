/*
 * Draws push buttons that carry a picture and highlights them under the mouse when themes are on.
 * Attach hooks the button window by storing the object in its user data and replacing its window
 * procedure; the destructor undoes both. WindowProc does not paint: it changes m_iHover and
 * invalidates the button, and the highlight appears when Draw is next called for the resulting
 * paint. The object must stay at the same address while attached, because the window holds a raw
 * pointer to it.
 */
#include "faxphonebook/controls/BitmapButton.h"

#include "faxphonebook/controls/BitmapDrawing.h"
#include "platform/Modules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UxTheme.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"

namespace {

constexpr int kImageBoxMargin = 4;

// LineTo leaves out the end point: a line from x 1 to x 5 colours 1 to 4.
void Line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// The client rectangle grown by one pixel on every side, invalidated with
// erasing.
void InvalidateGrown(HWND button) {
  RECT client{};
  GetClientRect(button, &client);
  InflateRect(&client, 1, 1);
  InvalidateRect(button, &client, TRUE);
}

// The order of the tests sets the priority: focus, hover, selected, disabled. A focused button is
// therefore hot or defaulted, whatever its other flags say.
int ThemeState(const DRAWITEMSTRUCT& item, int hover) {
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  bool focused = (item.itemState & ODS_FOCUS) != 0;
  if (focused) return hover != 0 ? PBS_HOT : PBS_DEFAULTED;
  if (hover != 0) return PBS_HOT;
  if (selected) return PBS_PRESSED;
  if (disabled) return PBS_DISABLED;
  return PBS_NORMAL;
}

void DrawClassicFrame(const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  const RECT& r = item.rcItem;
  bool selected = (item.itemState & ODS_SELECTED) != 0;
  bool disabled = (item.itemState & ODS_DISABLED) != 0;
  bool focused = (item.itemState & ODS_FOCUS) != 0;
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  FillRect(dc, &r, face);
  HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // The previous pen is kept so that the device context can be handed back unchanged.
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  if (selected) {
    // RoundRect fills its inside with the selected brush, so the face colour has to be selected to
    // keep the background just painted.
    HGDIOBJ oldBrush = SelectObject(dc, face);
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
    SelectObject(dc, oldBrush);
    SelectObject(dc, shadow);
    Line(dc, r.left + 1, r.top + 1, r.right - 1, r.top + 1);
    Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 1);
  } else if (disabled) {
    RECT edge = r;
    DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  } else {
    RoundRect(dc, r.left, r.top, r.right, r.bottom, 2, 2);
    if (focused) Rectangle(dc, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1);
    HPEN highlight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    SelectObject(dc, highlight);
    // Pairs of lines form an edge two pixels thick, light at the top and left, dark at the bottom
    // and right. In a 21 pixel wide button starting at 0, the first line covers x 1 to 18 and the
    // second x 1 to 17, which slants the corner.
    Line(dc, r.left + 1, r.top + 1, r.right - 2, r.top + 1);
    Line(dc, r.left + 1, r.top + 2, r.right - 3, r.top + 2);
    Line(dc, r.left + 1, r.top + 1, r.left + 1, r.bottom - 2);
    Line(dc, r.left + 2, r.top + 1, r.left + 2, r.bottom - 3);
    SelectObject(dc, shadow);
    Line(dc, r.left + 1, r.bottom - 2, r.right - 1, r.bottom - 2);
    Line(dc, r.left + 2, r.bottom - 3, r.right - 1, r.bottom - 3);
    Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 1);
    Line(dc, r.right - 3, r.top + 2, r.right - 3, r.bottom - 1);
    // A pen must not be deleted while it is selected, so a stock pen takes its place first.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(highlight);
  }
  SelectObject(dc, oldPen);
  DeleteObject(shadow);
  DeleteObject(face);
}

}  // namespace

// The theme state is read once, at construction; a later switch does not change m_iThemed.
BitmapButton::BitmapButton() : m_iThemed(OperatingSystem::IsUiThemeEnabled() ? 1 : 0) {}

BitmapButton::~BitmapButton() {
  // The window may be gone before the object. If it still exists, it gets its old procedure back,
  // so that no later message reaches a deleted object.
  if (m_pfnPreviousProc != nullptr && IsWindow(m_hButton)) {
    SetWindowLongPtrW(m_hButton, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPreviousProc));
    SetWindowLongPtrW(m_hButton, GWLP_USERDATA, 0);
  }
  DeleteImage(m_NormalImage);
  DeleteImage(m_DisabledImage);
}

bool BitmapButton::LoadImage(ImageRecord& image, HINSTANCE module, UINT bitmapId) {
  // The old bitmap is freed before the new one is loaded, so a failed load leaves the record
  // empty.
  DeleteImage(image);
  image.hBitmap = LoadBitmapW(module, MAKEINTRESOURCEW(bitmapId));
  return image.hBitmap != nullptr;
}

void BitmapButton::DeleteImage(ImageRecord& image) {
  if (image.hBitmap != nullptr) DeleteObject(image.hBitmap);
  // Clearing the handle allows repeated calls, as when the destructor follows a failed load.
  image.hBitmap = nullptr;
}

bool BitmapButton::SetBitmaps(UINT normalId, UINT disabledId) {
  HINSTANCE program = GetModuleHandleW(nullptr);
  if (!LoadImage(m_NormalImage, program, normalId)) return false;
  // An id of 0 keeps the present disabled picture. If this load fails, the normal picture has
  // already been replaced.
  if (disabledId != 0 && !LoadImage(m_DisabledImage, program, disabledId)) return false;
  InvalidateRect(m_hButton, nullptr, TRUE);
  return true;
}

void BitmapButton::Attach(HWND dialog, HWND button) {
  m_hDialog = dialog;
  m_hButton = button;
  if (button == nullptr || !IsWindow(button)) return;
  // The object is stored before the procedure is replaced, because WindowProc looks it up with its
  // first message.
  SetWindowLongPtrW(button, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnPreviousProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BitmapButton::WindowProc)));
  // The margin comes off in dialog units, before MapDialogRect converts them to pixels with the
  // dialog's font. As left and top are 0, right and bottom are then the size.
  RECT image{0, 0, m_szImageBox.cx - kImageBoxMargin, m_szImageBox.cy - kImageBoxMargin};
  MapDialogRect(dialog, &image);
  m_szImage = SIZE{image.right, image.bottom};
  // Centres the picture with whole-number division: 16 pixels in a 21 pixel button give (21 - 16)
  // / 2 = 2, with the odd pixel left over on the far side.
  m_ptImageOffset = POINT{(m_szButton.cx - m_szImage.cx) / 2, (m_szButton.cy - m_szImage.cy) / 2};
  SetWindowPos(button, nullptr, 0, 0, m_szButton.cx, m_szButton.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void BitmapButton::Draw(const DRAWITEMSTRUCT* item) {
  if (item == nullptr) return;
  bool selected = (item->itemState & ODS_SELECTED) != 0;
  bool disabled = (item->itemState & ODS_DISABLED) != 0;
  bool focused = (item->itemState & ODS_FOCUS) != 0;
  // The offset is taken off each side, so the focus frame can be a pixel larger than the picture:
  // from 2 to 19 is 17 for a 16 pixel picture.
  RECT focus{item->rcItem.left + m_ptImageOffset.x, item->rcItem.top + m_ptImageOffset.y,
             item->rcItem.right - m_ptImageOffset.x, item->rcItem.bottom - m_ptImageOffset.y};
  // A null theme, whether switched off or failed to open, leads to the classic frame.
  HTHEME theme = m_iThemed != 0 ? OpenThemeData(m_hButton, u"BUTTON") : nullptr;
  if (theme != nullptr) {
    DrawThemeBackground(theme, item->hDC, BP_PUSHBUTTON, ThemeState(*item, m_iHover), &item->rcItem, nullptr);
    CloseThemeData(theme);
  } else {
    DrawClassicFrame(*item);
  }
  const ImageRecord& image = disabled ? m_DisabledImage : m_NormalImage;
  // A pressed button shows its picture one pixel lower.
  if (selected && !disabled) {
    DrawTransparentBitmap(image, item->hDC, m_ptImageOffset.x, m_ptImageOffset.y + 1, m_szImage.cx, m_szImage.cy,
                          GetSysColor(COLOR_BTNHIGHLIGHT));
  } else {
    DrawTransparentBitmap(image, item->hDC, m_ptImageOffset.x, m_ptImageOffset.y, m_szImage.cx, m_szImage.cy,
                          RGB(255, 255, 255));
  }
  if (focused) DrawFocusRect(item->hDC, &focus);
}

void BitmapButton::ClearHover() {
  m_iHover = 0;
  InvalidateGrown(m_hButton);
}

LRESULT BitmapButton::WindowProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<BitmapButton*>(GetWindowLongPtrW(button, GWLP_USERDATA));
  // Covers messages that arrive before Attach has stored the old procedure or after the user data
  // has been cleared.
  if (self == nullptr || self->m_pfnPreviousProc == nullptr) return DefWindowProcW(button, message, wParam, lParam);
  switch (message) {
    case WM_MOUSEMOVE:
      if (self->m_iThemed != 0) {
        if (GetActiveWindow() != nullptr) {
          // Hover starts only once per visit and not while the left button is down, so further
          // moves cause no repaint. TrackMouseEvent has to be asked anew each time, since its
          // request ends with the WM_MOUSELEAVE it delivers.
          if ((wParam & MK_LBUTTON) == 0 && self->m_iHover == 0) {
            self->m_iHover = 1;
            InvalidateGrown(button);
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, button, HOVER_DEFAULT};
            TrackMouseEvent(&track);
            return 0;
          }
        } else if (self->m_iHover == 1) {
          // With no active window in this thread, a leftover highlight is removed.
          self->ClearHover();
          return 0;
        }
      }
      break;
    case WM_MOUSELEAVE:
    // Losing the focus ends the hover too. The break passes the message on, as the button's own
    // procedure still needs it.
    case WM_KILLFOCUS:
      self->m_iHover = 0;
      InvalidateGrown(button);
      break;
    // The enabled state decides which picture Draw picks, so a change needs a repaint.
    case WM_ENABLE:
      InvalidateGrown(button);
      break;
    default:
      break;
  }
  return CallWindowProcW(self->m_pfnPreviousProc, button, message, wParam, lParam);
}
