// ActivityDialog: a window with a moving progress bar that shows the user
// that a long task runs. It runs on a thread of its own with its own
// message loop (dialog 173 with a message, 174 without, no owner), so it
// moves while the user-interface thread is busy; it touches only this
// record.
//
// Start stops a running one first and starts the thread. Stop waits until
// the dialog is up (or its thread has ended), closes it, and waits for the
// thread to end. Close is Stop and frees the event and the cursor. Start,
// Stop and Close are called from the owner's thread only.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

struct ActivityDialog {
  CQString title;
  CQString message;
  UINT step = 0;
  UINT lastPosition = 0;
  HANDLE thread = nullptr;
  HCURSOR waitCursor = nullptr;
  HANDLE readyEvent = nullptr;  // auto-reset; set when the dialog is up
  HWND dialog = nullptr;
  UINT periodMilliseconds = 100;
  UINT range = 200;
  HWND owner = nullptr;
  int placement = 0;  // 0: centred on the owner at its own size; 1: the owner's rectangle
  BYTE initialised = 0;

  static void Start(ActivityDialog& activity, const CQString& title, const CQString& message);
  static void Stop(ActivityDialog& activity);
  static void Close(ActivityDialog& activity);

  static unsigned ThreadProc(void* activity);
  static unsigned ThreadProcSmall(void* activity);
  static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
};
