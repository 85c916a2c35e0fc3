/*
 * Runs a modal dialog whose result tells how it ended. StartModalActivityWindow stores the texts
 * and passes the object through the dialog parameter; StaticDlgProc saves that pointer in the
 * window and publishes the handle in m_hWnd. From then on either the user or CloseActivityWindow
 * ends the dialog, and the code given to EndDialog becomes the return value.
 */
#include "outside/Brannel/ui/ActivityIndicator.h"

#include "platform/ui/CommonControls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Window.h"

namespace {

// 186 x 62 dialog units, centred: the message above a Cancel button.
const DialogTemplate& ActivityTemplate() {
  static const DialogTemplate kTemplate{
      WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT,
      0,
      0,
      0,
      186,
      62,
      u"",
      u"MS Shell Dlg",
      8,
      {DialogItemTemplate{CActivityIndicator::kMessageId, WC_STATICW, u"", WS_VISIBLE, 0, 7, 7, 172, 28},
       DialogItemTemplate{IDCANCEL, WC_BUTTONW, u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 68, 41, 50, 14}}};
  return kTemplate;
}

}  // namespace

CActivityIndicator::CActivityIndicator(HWND owner, int /*style*/, void* /*data*/) : m_hOwner(owner) {}

CActivityIndicator::~CActivityIndicator() {
  // Only reached once the modal call has returned; its loop destroyed the
  // window already.
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

INT_PTR CActivityIndicator::StartModalActivityWindow(const CQString& title, const CQString& message, int /*first*/,
                                                     int /*second*/) {
  // The nested loop dispatches other messages, so a handler can call this again; the second call
  // leaves the shown texts untouched.
  if (m_bRunning) return -1;
  m_strTitle = title;
  m_strMessage = message;
  m_bRunning = true;
  const INT_PTR result = DialogBoxIndirectParamW(nullptr, &ActivityTemplate(), m_hOwner, &StaticDlgProc,
                                                 reinterpret_cast<LPARAM>(this));
  m_bRunning = false;
  m_hWnd = nullptr;
  return result;
}

void CActivityIndicator::CloseActivityWindow() {
  // Typically reached from a handler that the nested loop dispatches, since the starting call is
  // still blocked.
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) EndDialog(m_hWnd, kClosedByProgram);
}

INT_PTR CALLBACK CActivityIndicator::StaticDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
    auto* indicator = reinterpret_cast<CActivityIndicator*>(lParam);
    indicator->m_hWnd = window;
    SetWindowTextW(window, indicator->m_strTitle);
    SetDlgItemTextW(window, kMessageId, indicator->m_strMessage);
    return TRUE;
  }
  auto* indicator = reinterpret_cast<CActivityIndicator*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages sent before WM_INITDIALOG find no stored pointer yet and get default handling.
  if (indicator == nullptr) return FALSE;
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) != IDCANCEL) return FALSE;
      EndDialog(window, kClosedByUser);
      return TRUE;
    case WM_CLOSE:
      EndDialog(window, kClosedByUser);
      return TRUE;
    case WM_DESTROY:
      // Clears the handle as the window goes, so IsShown does not report a destroyed window.
      if (indicator->m_hWnd == window) indicator->m_hWnd = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}
