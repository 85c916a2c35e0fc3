/*
 * Lets an object see a window's messages ahead of the window's previous procedure. Subclass ties
 * the object to the window and installs StaticWindowProc, which finds the object, calls its
 * virtual WindowProc and then, unless that set the handled flag, the previous procedure. The tie
 * ends with WM_DESTROY, a call of Unsubclass or the object's destructor.
 */
#include "faxphonebook/controls/WindowSubclasser.h"

#include "platform/ui/MessageQueue.h"

WindowSubclasser::~WindowSubclasser() { Unsubclass(); }

LRESULT WindowSubclasser::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnHookTarget != nullptr) return m_pfnHookTarget(window, message, wParam, lParam);
  return 0;
}

void WindowSubclasser::Subclass(HWND window) {
  if (window == nullptr || !IsWindow(window)) return;
  // The object must be findable before the new procedure sees a message.
  SetPropW(window, kCallerDataPropertyName, static_cast<HANDLE>(this));
  auto previous = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowSubclasser::StaticWindowProc)));
  SetPropW(window, kPropertyName, reinterpret_cast<HANDLE>(previous));
  m_pfnPreviousProc = previous;
  m_hSubclassedWnd = window;
}

LRESULT WindowSubclasser::StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<WindowSubclasser*>(GetPropW(window, kCallerDataPropertyName));
  // With no object on the window the saved procedure still gets the message, or the system's
  // default one if that is gone too.
  if (self == nullptr) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kPropertyName));
    return previous != nullptr ? CallWindowProcW(previous, window, message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
  }
  // WindowProc must not delete the object, because its members are read and written after the
  // call.
  LRESULT answer = self->WindowProc(window, message, wParam, lParam);
  WNDPROC previous = self->m_pfnPreviousProc;  // taken before a WM_DESTROY unsubclasses
  if (message == WM_DESTROY) self->Unsubclass();
  if (self->m_fHandled == 0 && previous != nullptr) {
    LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
    if (self->m_fKeepOwnResult == 0) answer = result;
  }
  // The flags hold for one message; left set, they would suppress the previous procedure or its
  // answer for the next one.
  self->m_fHandled = 0;
  self->m_fKeepOwnResult = 0;
  return answer;
}

void WindowSubclasser::Unsubclass() {
  if (m_hSubclassedWnd != nullptr && IsWindow(m_hSubclassedWnd)) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropW(m_hSubclassedWnd, kPropertyName));
    if (previous != nullptr) {
      SetWindowLongPtrW(m_hSubclassedWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropW(m_hSubclassedWnd, kPropertyName);
      RemovePropW(m_hSubclassedWnd, kCallerDataPropertyName);
    }
  }
  // Cleared even when nothing was restored, so a second call does nothing.
  m_hSubclassedWnd = nullptr;
  m_pfnPreviousProc = nullptr;
}
