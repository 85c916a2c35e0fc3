// Making dialogs from templates, and the modal loop.
#include <algorithm>

#include "platform/WinError.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/internal/DialogState.h"
#include "platform/ui/internal/DialogUnits.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/ModalResponder.h"

using namespace platform::ui;

namespace {

// Where a top-level dialog goes: its template position is relative to the
// owner's client area; DS_CENTER centres it on the owner (or the work area).
POINT DialogPosition(const DialogTemplate& dialogTemplate, HWND owner, int width, int height) {
  // The screen without the taskbar is the fallback area when there is no visible owner.
  RECT area{0, 0, kScreenWidth, kScreenHeight - kTaskbarHeight};
  if ((dialogTemplate.style & DS_CENTER) != 0) {
    if (owner != nullptr && IsWindowVisible(owner)) GetWindowRect(owner, &area);
    // Half of the spare room goes on either side: an owner from 100 to 500 and a dialog 200 wide
    // give 100 + (400 - 200) / 2 = 200. A dialog larger than the area sticks out equally on both
    // sides.
    return POINT{area.left + ((area.right - area.left) - width) / 2, area.top + ((area.bottom - area.top) - height) / 2};
  }
  POINT origin{0, 0};
  // Turns the owner's client corner into screen coordinates. Without an owner, or with
  // DS_ABSALIGN, the origin stays at the screen's corner.
  if (owner != nullptr && (dialogTemplate.style & DS_ABSALIGN) == 0) ClientToScreen(owner, &origin);
  return POINT{origin.x + DialogUnitsToPixelsX(dialogTemplate.x), origin.y + DialogUnitsToPixelsY(dialogTemplate.y)};
}

// Builds a dialog in a fixed order: the window, its DialogState, the dialog procedure, the font,
// the controls and then WM_INITDIALOG, so that the program's handler finds all the controls in
// place.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner, DLGPROC procedure,
                        LPARAM param, int templateId, bool modal) {
  if (dialogTemplate == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  // The dialog is created hidden so that it does not appear before its controls. A modeless one is
  // shown at the end of this function, a modal one by RunModal.
  DWORD style = dialogTemplate->style & ~WS_VISIBLE;
  bool child = (style & WS_CHILD) != 0;
  HFONT font = nullptr;
  if (dialogTemplate->fontName != nullptr) {
    // Converts points to pixels at 96 per inch: 8 points are 8 * 96 / 72 = 10.67, rounded to 11.
    // The minus sign asks for the character height rather than the cell height.
    font = CreateFontW(-ScaleRounded(dialogTemplate->pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0,
                       dialogTemplate->fontName);
  }
  RECT frame{0, 0, DialogUnitsToPixelsX(dialogTemplate->cx), DialogUnitsToPixelsY(dialogTemplate->cy)};
  // The template gives the client size, so the frame is added around it. Left and top can turn
  // negative, which is why width and height are taken as differences.
  AdjustWindowRectEx(&frame, style, FALSE, dialogTemplate->exStyle);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  POINT position = child ? POINT{DialogUnitsToPixelsX(dialogTemplate->x), DialogUnitsToPixelsY(dialogTemplate->y)}
                         : DialogPosition(*dialogTemplate, owner, width, height);
  HWND dialog = CreateWindowExW(dialogTemplate->exStyle | WS_EX_CONTROLPARENT, WC_DIALOG, dialogTemplate->title, style,
                                position.x, position.y, width, height, owner, nullptr, instance, nullptr);
  if (dialog == nullptr) {
    // No DialogState owns the font yet, so it must be freed here.
    if (font != nullptr) DeleteObject(font);
    return nullptr;
  }
  {
    auto window = PeekWindowObject(dialog);
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    window->dialog = std::make_unique<DialogState>();
    // From here on the font belongs to the state and DefaultDialogHandling frees it on
    // WM_NCDESTROY. The failure path below therefore just destroys the dialog.
    window->dialog->font = font;
    window->dialog->modal = modal;
    window->dialog->templateId = templateId;
  }
  // Set after CreateWindowExW, so the messages sent during creation do not reach the program's
  // procedure.
  SetWindowLongPtrW(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(procedure));
  if (font != nullptr) SendMessageW(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

  for (const DialogItemTemplate& item : dialogTemplate->items) {
    DWORD itemStyle = item.style | WS_CHILD;
    DWORD itemExStyle = item.exStyle | WS_EX_NOPARENTNOTIFY;
    std::u16string className = TextFromParameter(item.className);
    // Bordered edits and list boxes of a dialog get the sunken 3-D edge.
    if ((itemStyle & WS_BORDER) != 0 && (EqualNoCase(className, u"Edit") || EqualNoCase(className, u"ListBox"))) {
      itemStyle &= ~WS_BORDER;
      itemExStyle |= WS_EX_CLIENTEDGE;
    }
    int left = DialogUnitsToPixelsX(item.x);
    int top = DialogUnitsToPixelsY(item.y);
    // The far edges are converted from the sums, not from cx and cy alone. Controls that touch in
    // dialog units then touch in pixels too, whatever the rounding.
    int right = DialogUnitsToPixelsX(item.x + item.cx);
    int bottom = DialogUnitsToPixelsY(item.y + item.cy);
    HWND control = CreateWindowExW(itemExStyle, item.className, item.text, itemStyle, left, top, right - left,
                                   bottom - top, dialog, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)),
                                   instance, nullptr);
    if (control == nullptr) {
      if ((dialogTemplate->style & DS_NOFAILCREATE) != 0) continue;
      DestroyWindow(dialog);
      return nullptr;
    }
    if (font != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The low four bits are the button type, but other classes give them other meanings, so the
    // class is checked as well. With several default buttons the last one wins.
    if ((item.style & 0x0F) == BS_DEFPUSHBUTTON && IsClass(control, u"Button")) {
      if (DialogState* state = DialogStateOf(dialog)) state->defaultId = item.id;
    }
  }

  HWND firstStop = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT setFocus =
      SendMessageW(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstStop), param);
  // The program may have destroyed the dialog while handling WM_INITDIALOG.
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer asks for the default focus; with 0 the procedure has placed the focus itself.
  // The handler may also have destroyed the control, hence the second check.
  if (setFocus != 0 && firstStop != nullptr && IsWindow(firstStop)) SetFocus(firstStop);
  if ((dialogTemplate->style & WS_VISIBLE) != 0 && !modal) ShowWindow(dialog, SW_SHOWNORMAL);
  return dialog;
}

// Gives the number packed into a resource name, and 0 for a name that is a real string.
int ResourceNumber(LPCWSTR name) {
  return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : 0;
}

// Runs the dialog's nested loop until EndDialog. When the loop has nothing
// to do it tells the owner (WM_ENTERIDLE) and whoever answers modal boxes.
INT_PTR RunModal(HWND dialog, HWND owner) {
  bool ownerDisabled = false;
  // An owner that was already disabled, for example by an outer modal dialog, is left alone and is
  // not enabled at the end.
  if (owner != nullptr && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    ownerDisabled = true;
  }
  DialogState* state = DialogStateOf(dialog);
  // EndDialog may already have been called during WM_INITDIALOG; the dialog then stays hidden and
  // the loop is skipped.
  if (state != nullptr && !state->ended) ShowWindow(dialog, SW_SHOWNORMAL);
  bool quit = false;
  int quitCode = 0;
  // The state is fetched anew on each round, because a dispatched message can destroy the dialog
  // and its state with it.
  while (IsWindow(dialog) && (state = DialogStateOf(dialog)) != nullptr && !state->ended) {
    MSG message{};
    // Just looks: the message stays in the queue for GetMessageW below.
    if (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      if ((GetWindowLongW(dialog, GWL_STYLE) & DS_NOIDLEMSG) == 0 && owner != nullptr) {
        SendMessageW(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      }
      state = DialogStateOf(dialog);
      if (state != nullptr && !state->idleActionDone) {
        // Set before the call, so that the responder is not asked again at the next idle moment.
        state->idleActionDone = true;
        if (ModalResponder* responder = CurrentModalResponder()) responder->DialogWaiting(dialog, state->templateId);
      }
      state = DialogStateOf(dialog);
      // The idle calls may have ended or destroyed the dialog, and GetMessageW could then wait
      // with nothing left to wait for.
      if (state == nullptr || state->ended) break;
    }
    if (!GetMessageW(&message, nullptr, 0, 0)) {
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      break;
    }
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  state = DialogStateOf(dialog);
  // A dialog destroyed without EndDialog has lost its state and counts as cancelled.
  INT_PTR result = state != nullptr ? state->result : IDCANCEL;
  // The owner must be enabled before the dialog goes away, since a disabled window cannot take
  // over the activation.
  if (ownerDisabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dialog)) {
    if (owner != nullptr && GetActiveWindow() == dialog) SetActiveWindow(owner);
    DestroyWindow(dialog);
  }
  if (quit) PostQuitMessage(quitCode);  // the outer loop ends as well
  return result;
}

}  // namespace

HWND CreateDialogIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param) {
  return CreateFromTemplate(instance, dialogTemplate, owner, procedure, param, 0, false);
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  int id = ResourceNumber(templateName);
  return CreateFromTemplate(instance, FindDialogResource(instance, id), owner, procedure, param, id, false);
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR templateName, HWND owner, DLGPROC procedure, LPARAM param) {
  int id = ResourceNumber(templateName);
  HWND top = owner != nullptr ? TopLevelOf(owner) : nullptr;
  HWND dialog = CreateFromTemplate(instance, FindDialogResource(instance, id), top, procedure, param, id, true);
  // Also reached when the dialog was destroyed during WM_INITDIALOG.
  if (dialog == nullptr) return -1;
  return RunModal(dialog, top);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const DialogTemplate* dialogTemplate, HWND owner,
                                DLGPROC procedure, LPARAM param) {
  HWND top = owner != nullptr ? TopLevelOf(owner) : nullptr;
  HWND dialog = CreateFromTemplate(instance, dialogTemplate, top, procedure, param, 0, true);
  if (dialog == nullptr) return -1;
  return RunModal(dialog, top);
}

// Marks and hides the dialog but does not destroy it. RunModal does that after its loop; a
// modeless dialog goes on existing, hidden.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogState* state = DialogStateOf(dialog);
  if (state == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  state->ended = true;
  state->result = result;
  ShowWindow(dialog, SW_HIDE);
  PostMessageW(dialog, WM_NULL, 0, 0);  // wakes the modal loop
  return TRUE;
}
