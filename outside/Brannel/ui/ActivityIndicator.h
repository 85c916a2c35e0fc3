// CActivityIndicator: a small modal window that tells the user the program
// is waiting for something (a device that does not answer), with a title, a
// message and a Cancel button.
//
// StartModalActivityWindow shows the window, modal to its owner, and runs a
// nested message loop until the window closes; the owner's other messages
// keep being dispatched meanwhile. It answers how the window closed:
// kClosedByUser (2) when the user pressed Cancel or closed it,
// kClosedByProgram (1) when CloseActivityWindow closed it. A quit request
// (WM_QUIT) that reaches the nested loop ends it as well (answer 0) and is
// posted again, so the program's own loop ends next.
//
// The object must not be deleted while StartModalActivityWindow runs: close
// the window, let the call return, then delete it.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

class CActivityIndicator {
 public:
  static constexpr INT_PTR kClosedByQuit = 0;
  static constexpr INT_PTR kClosedByProgram = 1;
  static constexpr INT_PTR kClosedByUser = 2;
  static constexpr int kMessageId = 100;

  // For the owner window; the style and the data are kept for the callers'
  // form and change nothing shown.
  CActivityIndicator(HWND owner, int style, void* data);
  ~CActivityIndicator();
  CActivityIndicator(const CActivityIndicator&) = delete;
  CActivityIndicator& operator=(const CActivityIndicator&) = delete;

  // Shows the window with the title and the message and returns when it
  // closes (see above); -1 when it cannot be made or is shown already. The
  // two numbers are kept for the callers' form.
  INT_PTR StartModalActivityWindow(const CQString& title, const CQString& message, int first, int second);
  // Closes the window shown; nothing when none is shown.
  void CloseActivityWindow();

  // The window while it shows, else null.
  HWND GetWindow() const { return m_hWnd; }
  bool IsShown() const { return m_hWnd != nullptr; }

 private:
  static INT_PTR CALLBACK StaticDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND m_hOwner;
  HWND m_hWnd = nullptr;
  CQString m_strTitle;
  CQString m_strMessage;
  bool m_bRunning = false;
};
