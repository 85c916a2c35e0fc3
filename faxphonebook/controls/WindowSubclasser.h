// The base that hooks a window's procedure through two window properties:
// "QlvWndSubclassProp" holds the window's previous procedure and
// "QlvWndSubclassPropCallerData" the object, whose WindowProc sees every
// message before the previous procedure does.
#pragma once

#include "platform/ui/Window.h"

class WindowSubclasser {
 public:
  static constexpr const WCHAR* kPropertyName = u"QlvWndSubclassProp";
  static constexpr const WCHAR* kCallerDataPropertyName = u"QlvWndSubclassPropCallerData";

  WindowSubclasser() = default;
  virtual ~WindowSubclasser();
  WindowSubclasser(const WindowSubclasser&) = delete;
  WindowSubclasser& operator=(const WindowSubclasser&) = delete;

  // The hook: the base passes the message to the hook target when one is
  // set and answers 0 otherwise. A hook may set the handled flag (the
  // previous procedure is not called) or the keep-own-result flag (its
  // answer is kept over the previous procedure's).
  virtual LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // The procedure installed into the window.
  static LRESULT StaticWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Puts the previous procedure back (when the window still exists and its
  // property holds one) and forgets the window.
  void Unsubclass();

 protected:
  // Installs StaticWindowProc into the window with the two properties.
  void Subclass(HWND window);

  WNDPROC m_pfnHookTarget = nullptr;
  int m_iReserved = 0;
  HWND m_hSubclassedWnd = nullptr;
  WNDPROC m_pfnPreviousProc = nullptr;
  BYTE m_fKeepOwnResult = 0;
  BYTE m_fHandled = 0;
};
