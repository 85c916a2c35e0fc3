/*
 * Runs a progress window on a thread of its own and lets the owner's thread start and stop it.
 * Start fills the ActivityDialog record and launches a thread whose RunDialog creates the dialog
 * and pumps messages; DialogProc finds the record through the window's user data and moves the bar
 * on a timer. The event set in WM_INITDIALOG tells Stop that the window handle can be used. Stop
 * then sends WM_CLOSE, which destroys the window and so ends the thread's loop; the record must
 * stay in place until Stop returns.
 */
#include "faxphonebook/app/ActivityDialog.h"

#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Events.h"
#include "platform/HandleTable.h"
#include "platform/Modules.h"
#include "platform/Threads.h"
#include "platform/Time.h"
#include "platform/Waits.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ProgressBar.h"

namespace {

constexpr UINT_PTR kTimerId = 7;
constexpr int kProgressBar = 1228;
constexpr int kMessageStatic = 1229;

// Shows the dialog without owner and runs its own loop on this thread until
// it is closed. (It is not a modal dialog of the window layer: nobody
// answers it, it ends only when Stop closes it.)
unsigned RunDialog(void* argument, bool withMessage) {
  auto* activity = static_cast<ActivityDialog*>(argument);
  const bool rightToLeft = TextResourceLoader::IsRightToLeftLanguage();
  const int templateId = withMessage ? (rightToLeft ? IDD_ACTIVITY_RTL : IDD_ACTIVITY)
                                     : (rightToLeft ? IDD_ACTIVITY_SMALL_RTL : IDD_ACTIVITY_SMALL);
  HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId), nullptr,
                                   ActivityDialog::DialogProc, reinterpret_cast<LPARAM>(activity));
  // With no window the thread ends here without setting the event; Stop also waits on the thread
  // handle and so does not hang.
  if (dialog == nullptr) return 0;
  ShowWindow(dialog, SW_SHOWNORMAL);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(dialog, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return 0;
}

// Mode 0: centred on the owner (or the desktop) when smaller than it, else
// at its top-left corner, at the dialog's own size; mode 1: the owner's
// rectangle.
void Place(const ActivityDialog& activity, HWND dialog) {
  RECT area{};
  GetWindowRect(activity.owner != nullptr ? activity.owner : GetDesktopWindow(), &area);
  if (activity.placement == 1) {
    MoveWindow(dialog, area.left, area.top, area.right - area.left, area.bottom - area.top, FALSE);
    return;
  }
  RECT own{};
  GetWindowRect(dialog, &own);
  const int width = own.right - own.left;
  const int height = own.bottom - own.top;
  int x = area.left;
  int y = area.top;
  // Centres only when the dialog is smaller both ways. An owner of 800 by 600 at (100, 50) and a
  // dialog of 300 by 120 give x = 100 + 250 = 350 and y = 50 + 240 = 290.
  if (width < area.right - area.left && height < area.bottom - area.top) {
    x += ((area.right - area.left) - width) / 2;
    y += ((area.bottom - area.top) - height) / 2;
  }
  MoveWindow(dialog, x, y, width, height, FALSE);
}

}  // namespace

// The owner and placement fields are not reset here; set them before this call, because the new
// thread reads them in Place.
void ActivityDialog::Start(ActivityDialog& activity, const CQString& title, const CQString& message) {
  if (activity.thread != nullptr) Stop(activity);
  activity.title = title;
  activity.message = message;
  activity.periodMilliseconds = 100;
  activity.range = 200;
  activity.step = 0;
  activity.initialised = 0;
  if (activity.readyEvent == nullptr) activity.readyEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (activity.waitCursor == nullptr) activity.waitCursor = LoadCursorW(nullptr, IDC_WAIT);
  unsigned threadId = 0;
  activity.thread = reinterpret_cast<HANDLE>(_beginthreadex(
      nullptr, 0, activity.message.IsEmpty() ? ThreadProcSmall : ThreadProc, &activity, 0, &threadId));
}

void ActivityDialog::Stop(ActivityDialog& activity) {
  if (activity.readyEvent == nullptr || activity.thread == nullptr) return;
  HANDLE waits[] = {activity.readyEvent, activity.thread};
  // Returns when the dialog is up or the thread has ended early. The wait consumes the auto-reset
  // event, so the next Start begins with it unset.
  WaitForMultipleObjects(2, waits, FALSE, INFINITE);
  HWND dialog = activity.dialog;
  // The close is sent as a message because only the thread that made a window can destroy it.
  if (dialog != nullptr && IsWindow(dialog)) SendMessageW(dialog, WM_CLOSE, 0, 0);
  if (activity.owner != nullptr) SetForegroundWindow(activity.owner);
  WaitForSingleObject(activity.thread, INFINITE);
  CloseHandle(activity.thread);
  activity.thread = nullptr;
  activity.dialog = nullptr;
}

void ActivityDialog::Close(ActivityDialog& activity) {
  Stop(activity);
  if (activity.readyEvent != nullptr) CloseHandle(activity.readyEvent);
  activity.readyEvent = nullptr;
  // The wait cursor is the shared system one: nothing to destroy.
  activity.waitCursor = nullptr;
}

unsigned ActivityDialog::ThreadProc(void* activity) { return RunDialog(activity, true); }

unsigned ActivityDialog::ThreadProcSmall(void* activity) { return RunDialog(activity, false); }

INT_PTR CALLBACK ActivityDialog::DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
  auto* activity = reinterpret_cast<ActivityDialog*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  if (activity == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      activity->dialog = dialog;
      Place(*activity, dialog);
      SendDlgItemMessageW(dialog, kProgressBar, PBM_SETRANGE32, 0, static_cast<LPARAM>(activity->range));
      SendDlgItemMessageW(dialog, kProgressBar, PBM_SETPOS, 0, 0);
      SetTimer(dialog, kTimerId, activity->periodMilliseconds, nullptr);
      SetWindowTextW(dialog, activity->title.GetString());
      if (!activity->message.IsEmpty()) SetDlgItemTextW(dialog, kMessageStatic, activity->message.GetString());
      SetEvent(activity->readyEvent);
      activity->initialised = 1;
      return TRUE;
    }
    case WM_TIMER: {
      if (wParam != kTimerId) return FALSE;
      // The step grows by one a tick, so the bar speeds up: after 19 ticks it stands at 1 + 2 +
      // ... + 19 = 190. Tick 20 pushes it to the end of the range of 200, and tick 21, which reads
      // the position before its own move, finds the end and starts over.
      ++activity->step;
      const auto before = static_cast<UINT>(SendDlgItemMessageW(dialog, kProgressBar, PBM_DELTAPOS, activity->step, 0));
      activity->lastPosition = before;
      if (before >= activity->range) {
        SendDlgItemMessageW(dialog, kProgressBar, PBM_SETPOS, activity->range - 1, 0);
        // Blocks this thread only, though a WM_CLOSE from Stop has to wait until the pause is
        // over.
        Sleep(100);
        SendDlgItemMessageW(dialog, kProgressBar, PBM_SETPOS, 0, 0);
        activity->step = 0;
      }
      return TRUE;
    }
    case WM_SETCURSOR:
      SetCursor(activity->waitCursor);
      // A dialog procedure passes this message's result through DWLP_MSGRESULT; TRUE stops further
      // handling, which could set another cursor.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      // Place has to move the window during WM_INITDIALOG, so moves are blocked only once the flag
      // is set.
      if (activity->initialised != 0) reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOMOVE;
      return FALSE;
    case WM_CLOSE:
      KillTimer(dialog, kTimerId);
      DestroyWindow(dialog);
      return TRUE;
    case WM_NCDESTROY:
      // Ends the thread's loop.
      SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
      PostQuitMessage(0);
      return FALSE;
    default:
      return FALSE;
  }
}
