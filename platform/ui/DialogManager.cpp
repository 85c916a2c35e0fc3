// The dialog class's procedure (which calls the program's dialog procedure
// first) and keyboard navigation in dialogs.
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/internal/ControlProcedures.h"
#include "platform/ui/internal/DialogState.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

// Messages whose answer the dialog procedure returns directly instead of
// through DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_INITDIALOG:
      return true;
    default:
      return false;
  }
}

void FocusControl(HWND control) {
  if (control == nullptr) return;
  SetFocus(control);
  // The range 0 to -1 selects the whole text, so that typing after a Tab replaces it.
  if ((SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) SendMessageW(control, EM_SETSEL, 0, -1);
}

void RestoreFocus(HWND dialog, DialogState* state) {
  HWND target = state != nullptr ? state->savedFocus : nullptr;
  // The remembered control may have been destroyed or disabled while the dialog was inactive; the
  // first tab stop then takes its place.
  if (target == nullptr || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  }
  if (target != nullptr) SetFocus(target);
}

// Does what the program's procedure left undone. The state can be missing, for instance while the
// window is still being created, so it is checked before use.
LRESULT DefaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogState* state = DialogStateOf(dialog);
  switch (message) {
    case WM_ERASEBKGND: {
      auto dc = reinterpret_cast<HDC>(wParam);
      // Sent to the dialog itself so that the program can supply its own brush. If it does not,
      // the message ends in DefWindowProcW, which answers the button face brush.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
      if (brush == nullptr) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT client{};
      GetClientRect(dialog, &client);
      FillRect(dc, &client, brush);
      return 1;
    }
    case WM_CLOSE:
      // Closing turns into the same command as a click on Cancel, so the program decides whether
      // the dialog ends. The default handling of WM_CLOSE would destroy the window instead.
      PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Remembered for RestoreFocus, which puts the focus back on the next activation.
        if (state != nullptr && focus != nullptr && IsChild(dialog, focus)) state->savedFocus = focus;
      } else {
        RestoreFocus(dialog, state);
      }
      return 0;
    case WM_SETFOCUS:
      RestoreFocus(dialog, state);
      return 0;
    case WM_NEXTDLGCTL: {
      // The low word of lParam says what wParam is: a control's handle if nonzero, otherwise the
      // direction, with nonzero meaning backwards.
      HWND target = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                         : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0 ? TRUE : FALSE);
      FocusControl(target);
      return 0;
    }
    case DM_GETDEFID:
      // DC_HASDEFID in the high word marks the low word as a valid id; PressDefaultButton looks
      // for it.
      return state != nullptr ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (state != nullptr) state->defaultId = static_cast<UINT>(wParam);
      return TRUE;
    case WM_GETFONT:
      return state != nullptr ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_SETFONT:
      return 0;
    case WM_NCDESTROY:
      // Frees the font that CreateFromTemplate made, at the end of the window's life, when the
      // controls using it are gone.
      if (state != nullptr && state->font != nullptr) {
        DeleteObject(state->font);
        state->font = nullptr;
      }
      return DefWindowProcW(dialog, message, wParam, lParam);
    default:
      return DefWindowProcW(dialog, message, wParam, lParam);
  }
}

// A push button with the focus takes precedence over the dialog's default button, so Enter presses
// the button the user has tabbed to.
void PressDefaultButton(HWND dialog) {
  HWND focus = GetFocus();
  int id = -1;
  if (focus != nullptr && IsChild(dialog, focus)) {
    LRESULT code = SendMessageW(focus, WM_GETDLGCODE, 0, 0);
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) id = GetDlgCtrlID(focus);
  }
  if (id < 0) {
    LRESULT defaults = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    // Without a marked default id, Enter counts as OK.
    id = HIWORD(defaults) == DC_HASDEFID ? LOWORD(defaults) : IDOK;
  }
  HWND button = GetDlgItem(dialog, id);
  // A disabled button swallows Enter. If no control has the id, the command is still sent, with a
  // null handle.
  if (button != nullptr && !IsWindowEnabled(button)) return;
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace

namespace platform::ui {

// Gives the program's procedure the first look at a message. A zero answer leads to the default
// handling; otherwise the result comes from DWLP_MSGRESULT or, for the messages in
// AnswersDirectly, from the answer itself.
LRESULT DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWLP_DLGPROC));
  if (procedure == nullptr) return DefaultDialogHandling(dialog, message, wParam, lParam);
  // Cleared so that a handler that sets no result does not return the one of an earlier message.
  SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 0);
  INT_PTR handled = procedure(dialog, message, wParam, lParam);
  // The dialog may have been destroyed by its own procedure.
  if (!IsWindow(dialog)) return handled;
  if (handled != 0) return AnswersDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWLP_MSGRESULT);
  return DefaultDialogHandling(dialog, message, wParam, lParam);
}

}  // namespace platform::ui

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return DialogProcedure(dialog, message, wParam, lParam);
}

BOOL IsDialogMessageW(HWND dialog, LPMSG message) {
  if (message == nullptr || dialog == nullptr || !IsWindow(dialog)) return FALSE;
  // FALSE means the message is not for this dialog and the caller has to dispatch it.
  if (message->hwnd != dialog && !IsChild(dialog, message->hwnd)) return FALSE;
  switch (message->message) {
    case WM_KEYDOWN: {
      // The control is shown the message itself, so its answer can depend on the key.
      LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
      // The control wants the key for itself, so it is dispatched below like an ordinary message.
      if ((code & DLGC_WANTMESSAGE) != 0) break;
      switch (message->wParam) {
        case VK_TAB:
          if ((code & DLGC_WANTTAB) != 0) break;
          // The high bit of GetKeyState is set while the key is down, so Shift+Tab sends 1,
          // backwards.
          SendMessageW(dialog, WM_NEXTDLGCTL, (GetKeyState(VK_SHIFT) & 0x8000) != 0 ? 1 : 0, 0);
          return TRUE;
        case VK_ESCAPE:
          SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
          return TRUE;
        case VK_RETURN:
          PressDefaultButton(dialog);
          return TRUE;
        default:
          break;
      }
      break;
    }
    case WM_CHAR: {
      LRESULT code = SendMessageW(message->hwnd, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
      if ((code & (DLGC_WANTCHARS | DLGC_WANTMESSAGE)) != 0) break;
      if (message->wParam == u'\t' && (code & DLGC_WANTTAB) != 0) break;
      // Tab, Enter and Esc act on the key press. Their characters stop here and do not reach a
      // control that has not asked for them.
      if (message->wParam == u'\t' || message->wParam == u'\r' || message->wParam == 0x1B) return TRUE;
      break;
    }
    default:
      break;
  }
  // The message is dispatched here, so after TRUE the caller must not dispatch it again; RunModal
  // relies on that.
  TranslateMessage(message);
  DispatchMessageW(message);
  return TRUE;
}
