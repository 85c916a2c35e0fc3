// The "Button" class: push buttons, check boxes, radio buttons, group
// boxes and owner-drawn buttons. A click (mouse press and release over the
// button, the space bar, or BM_CLICK) first updates an automatic check or
// radio state and then sends BN_CLICKED to the parent.
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ControlSupport.h"
#include "platform/ui/internal/ControlProcedures.h"

namespace platform::ui {
namespace {

// What one button keeps between messages; the type is not here but in the window style, where
// BM_SETSTYLE can change it.
struct ButtonState : ControlState {
  HFONT font = nullptr;
  WPARAM check = BST_UNCHECKED;
  // Whether the button is drawn down. During a mouse press it follows the pointer in and out of
  // the button, so its value at release decides whether there was a click.
  bool pushed = false;
  bool tracking = false;  // the left button went down on this button
  bool focused = false;
  HANDLE image = nullptr;
  BUTTON_IMAGELIST imageList{};
};

// The image list's first picture in the button less the margins.
void DrawListImage(HDC dc, const BUTTON_IMAGELIST& images, const RECT& face, bool pushed) {
  int width = 0;
  int height = 0;
  if (images.himl == nullptr || !ImageList_GetIconSize(images.himl, &width, &height)) return;
  RECT room{face.left + images.margin.left, face.top + images.margin.top, face.right - images.margin.right,
            face.bottom - images.margin.bottom};
  // Centred first: a 16 pixel picture in a room 100 wide starts at 42. The alignment below then
  // replaces x or y, leaving the other axis centred.
  int x = room.left + (room.right - room.left - width) / 2;
  int y = room.top + (room.bottom - room.top - height) / 2;
  if (images.uAlign == BUTTON_IMAGELIST_ALIGN_LEFT) x = room.left;
  if (images.uAlign == BUTTON_IMAGELIST_ALIGN_RIGHT) x = room.right - width;
  if (images.uAlign == BUTTON_IMAGELIST_ALIGN_TOP) y = room.top;
  if (images.uAlign == BUTTON_IMAGELIST_ALIGN_BOTTOM) y = room.bottom - height;
  // Moves with the label, which Paint shifts by the same pixel while the button is down.
  if (pushed) {
    ++x;
    ++y;
  }
  ImageList_Draw(images.himl, 0, dc, x, y, ILD_NORMAL);
}

DWORD ButtonType(HWND button) { return static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)) & BS_TYPEMASK; }

void Repaint(HWND button) { InvalidateRect(button, nullptr, TRUE); }

// Goes through BM_SETCHECK so that each sibling repaints itself. Plain BS_RADIOBUTTON siblings are
// left alone, as their state is the parent's business.
void UncheckRadioSiblings(HWND button) {
  HWND parent = GetParent(button);
  if (parent == nullptr) return;
  for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // The class is checked before the type because the low style bits mean something else in other
    // window classes.
    if (sibling != button && IsClass(sibling, u"Button") && ButtonType(sibling) == BS_AUTORADIOBUTTON) {
      SendMessageW(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
}

// The new check state is set before the parent hears of the click, so its BN_CLICKED handler reads
// the updated value with BM_GETCHECK.
void Click(HWND button, ButtonState& state) {
  switch (ButtonType(button)) {
    case BS_AUTOCHECKBOX:
      // An indeterminate box becomes checked here, since just the checked state leads to
      // unchecked.
      SendMessageW(button, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked 0, checked 1, indeterminate 2 and back to 0.
      SendMessageW(button, BM_SETCHECK, (state.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      UncheckRadioSiblings(button);
      SendMessageW(button, BM_SETCHECK, BST_CHECKED, 0);
      break;
    default:
      break;
  }
  // Kept last because the parent's handler may destroy the button; the state is not touched after
  // this.
  NotifyCommand(button, BN_CLICKED);
}

void DrawCheckMark(HDC dc, const RECT& box) {
  HPEN pen = CreatePen(PS_SOLID, 2, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  // Offsets are for the 13 by 13 box: a short stroke down from (3, 6) to (5, 9), then a long one
  // up to (10, 3).
  MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
  LineTo(dc, box.left + 5, box.top + 9);
  LineTo(dc, box.left + 10, box.top + 3);
  // The pen must leave the device context before it is deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
}

// WM_ERASEBKGND draws nothing, so each branch first fills its own background, except for
// owner-drawn buttons, where the parent draws the content.
void Paint(HWND button, ButtonState& state) {
  PAINTSTRUCT paint{};
  HDC dc = BeginPaint(button, &paint);
  RECT client{};
  GetClientRect(button, &client);
  DWORD style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
  DWORD type = style & BS_TYPEMASK;
  bool enabled = IsWindowEnabled(button) != FALSE;
  HGDIOBJ oldFont = SelectControlFont(dc, state.font);
  // At most 511 characters of the caption are drawn, as the last place holds the terminator.
  WCHAR text[512] = {};
  GetWindowTextW(button, text, 512);

  if (type == BS_OWNERDRAW) {
    // The structure lives on this stack frame; that is enough because SendMessageW returns after
    // the parent has handled it. The parent must not keep the pointer.
    DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(ControlId(button)), 0, ODA_DRAWENTIRE, 0, button, dc, client, 0};
    if (state.pushed) item.itemState |= ODS_SELECTED;
    if (state.focused) item.itemState |= ODS_FOCUS;
    if (!enabled) item.itemState |= ODS_DISABLED;
    SendMessageW(GetParent(button), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  } else if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
    FillRect(dc, &client, ControlColours(button, dc, WM_CTLCOLORBTN));
    RECT face = client;
    // A default button gives up one pixel on each side to a dark frame, and the raised face
    // shrinks to fit inside.
    if (type == BS_DEFPUSHBUTTON) {
      FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
      InflateRect(&face, -1, -1);
    }
    FillRect(dc, &face, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dc, &face, state.pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT label = face;
    if (state.pushed) OffsetRect(&label, 1, 1);
    DrawTextW(dc, text, -1, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawListImage(dc, state.imageList, face, state.pushed);
    if (state.focused) {
      RECT focus = face;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  } else if (type == BS_GROUPBOX) {
    FillRect(dc, &client, ControlColours(button, dc, WM_CTLCOLORSTATIC));
    // The frame starts 6 pixels down so that its top line runs behind the caption instead of above
    // it.
    RECT frame{client.left, client.top + 6, client.right, client.bottom};
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    SIZE size{};
    GetTextExtentPoint32W(dc, text, static_cast<int>(std::u16string(text).size()), &size);
    RECT label{client.left + 8, client.top, client.left + 12 + size.cx, client.top + size.cy};
    FillRect(dc, &label, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    OffsetRect(&label, 2, 0);
    DrawTextW(dc, text, -1, &label, DT_LEFT | DT_SINGLELINE);
  } else {
    // Check boxes and radio buttons: a 13 by 13 box left of the text.
    FillRect(dc, &client, ControlColours(button, dc, WM_CTLCOLORSTATIC));
    // Centres the box vertically: a client height of 21 gives top = 4 and a box from 4 to 17.
    int top = (client.bottom - 13) / 2;
    RECT box{0, top, 13, top + 13};
    FillRect(dc, &box, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
    bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    if (radio) {
      // The null brush makes RoundRect draw an outline without covering the fill just laid down.
      HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
      HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
      HGDIOBJ oldPen = SelectObject(dc, pen);
      RoundRect(dc, box.left, box.top, box.right, box.bottom, 6, 6);
      SelectObject(dc, oldPen);
      SelectObject(dc, oldBrush);
      DeleteObject(pen);
      if (state.check == BST_CHECKED) {
        // Four pixels off each side of the 13 pixel box leave a 5 by 5 dot.
        RECT dot{box.left + 4, box.top + 4, box.right - 4, box.bottom - 4};
        FillRect(dc, &dot, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    } else {
      DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
      if (state.check == BST_CHECKED) DrawCheckMark(dc, box);
      if (state.check == BST_INDETERMINATE) {
        RECT fill{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
        FillRect(dc, &fill, GetSysColorBrush(COLOR_BTNSHADOW));
      }
    }
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    RECT label{box.right + 4, client.top, client.right, client.bottom};
    DrawTextW(dc, text, -1, &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    // The focus rectangle goes around the text area, not the box.
    if (state.focused) DrawFocusRect(dc, &label);
  }
  // The earlier font goes back before EndPaint gives up the device context.
  SelectObject(dc, oldFont);
  EndPaint(button, &paint);
}

}  // namespace

// A mouse click spans several messages: the press starts tracking, moves update the pushed look,
// and the release decides. The space bar uses the pushed flag alone, without tracking or capture.
LRESULT ButtonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* state = ControlStateOf<ButtonState>(button);
  if (state == nullptr) return 0;
  LRESULT result = 0;
  if (HandleFontMessage(button, state->font, message, wParam, lParam, &result)) return result;
  DWORD type = ButtonType(button);
  switch (message) {
    case WM_GETDLGCODE:
      switch (type) {
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        // Answers as static text, so that dialog keyboard handling does not take the frame for a
        // button.
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    case WM_LBUTTONDOWN:
    // The second press of a fast pair arrives as a double click; treating it as a press makes each
    // of the two count as a click.
    case WM_LBUTTONDBLCLK:
      if (type == BS_GROUPBOX) return 0;
      SetFocus(button);
      // With the capture held, moves and the release still arrive when the pointer has left the
      // button.
      SetCapture(button);
      state->tracking = true;
      state->pushed = true;
      Repaint(button);
      return 0;
    case WM_MOUSEMOVE:
      if (state->tracking) {
        RECT client{};
        GetClientRect(button, &client);
        // The coordinates are signed, since under capture the pointer may be left of or above the
        // button.
        bool inside = PtInRect(&client, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}) != FALSE;
        if (inside != state->pushed) {
          state->pushed = inside;
          Repaint(button);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!state->tracking) return 0;
      // Both flags are cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds no
      // press to cancel; the outcome is saved in clicked beforehand.
      state->tracking = false;
      bool clicked = state->pushed;
      state->pushed = false;
      if (GetCapture() == button) ReleaseCapture();
      Repaint(button);
      if (clicked) Click(button, *state);
      return 0;
    }
    case WM_KEYDOWN:
      // Key repeat just sets the flag again; the click itself waits for the key to come up.
      if (wParam == VK_SPACE && type != BS_GROUPBOX) {
        state->pushed = true;
        Repaint(button);
      }
      return 0;
    case WM_KEYUP:
      // A release whose press was not seen here, or was cancelled by losing the focus, does not
      // click.
      if (wParam == VK_SPACE && state->pushed) {
        state->pushed = false;
        Repaint(button);
        Click(button, *state);
      }
      return 0;
    case BM_CLICK:
      if (!IsWindowEnabled(button)) return 0;
      // Replays a press and release, so focus, capture and check handling match a real click. No
      // move comes from here in between, so pushed normally stays set. A group box ignores the
      // press and therefore the release.
      SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessageW(button, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETCHECK:
      return static_cast<LRESULT>(state->check);
    case BM_SETCHECK:
      // Types without a check mark ignore the request, so their state stays unchecked.
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX || type == BS_OWNERDRAW) return 0;
      if (state->check != wParam) {
        state->check = wParam;
        Repaint(button);
      }
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>(state->check) | (state->pushed ? BST_PUSHED : 0) | (state->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
      // Changes the look alone; no notification is sent.
      state->pushed = wParam != 0;
      Repaint(button);
      return 0;
    case BM_SETSTYLE: {
      DWORD style = static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE));
      // Replaces just the low 16 bits, where the button styles are, and keeps the window styles:
      // 0x50010000 with wParam 1 becomes 0x50010001.
      SetWindowLongW(button, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (wParam & 0xFFFF)));
      if (LOWORD(lParam) != 0) Repaint(button);
      return 0;
    }
    case BM_SETIMAGE: {
      HANDLE previous = state->image;
      state->image = reinterpret_cast<HANDLE>(lParam);
      Repaint(button);
      // The old handle goes back to the sender and is not freed here.
      return reinterpret_cast<LRESULT>(previous);
    }
    case BM_GETIMAGE:
      return reinterpret_cast<LRESULT>(state->image);
    case BCM_SETIMAGELIST:
      if (lParam == 0) return FALSE;
      // The structure is copied, so the sender's own may go away after the call; the image list
      // behind the handle must stay alive while the button uses it.
      state->imageList = *reinterpret_cast<const BUTTON_IMAGELIST*>(lParam);
      Repaint(button);
      return TRUE;
    case BCM_GETIMAGELIST:
      if (lParam == 0) return FALSE;
      *reinterpret_cast<BUTTON_IMAGELIST*>(lParam) = state->imageList;
      return TRUE;
    case WM_SETFOCUS:
      state->focused = true;
      if ((GetWindowLongW(button, GWL_STYLE) & BS_NOTIFY) != 0) NotifyCommand(button, BN_SETFOCUS);
      Repaint(button);
      return 0;
    case WM_KILLFOCUS:
      state->focused = false;
      // Cancels a space bar press in progress, so a later key release does not count as a click.
      if (state->pushed) state->pushed = false;
      if ((GetWindowLongW(button, GWL_STYLE) & BS_NOTIFY) != 0) NotifyCommand(button, BN_KILLFOCUS);
      Repaint(button);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture during a press, so the release may not arrive here; the
      // press is dropped without a click.
      if (state->tracking && reinterpret_cast<HWND>(lParam) != button) {
        state->tracking = false;
        state->pushed = false;
        Repaint(button);
      }
      return 0;
    case WM_ENABLE:
      Repaint(button);
      return 0;
    case WM_SETTEXT:
      // The default handling stores the new text first, so that the repaint shows it.
      DefWindowProcW(button, message, wParam, lParam);
      Repaint(button);
      return TRUE;
    case WM_ERASEBKGND:
      // Reports the background as done, since Paint fills it; erasing here as well would make the
      // button flicker.
      return 1;
    case WM_PAINT:
      Paint(button, *state);
      return 0;
    default:
      return DefWindowProcW(button, message, wParam, lParam);
  }
}

}  // namespace platform::ui
