// Window timers, on the process clock (platform/Clock.h), so tests can
// run them on a manual clock. A timer never queues up: however long the thread was busy,
// a due timer gives one WM_TIMER and is then due again one interval later.
#include <algorithm>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/Clock.h"
#include "platform/ui/internal/MessageDispatch.h"

using namespace platform::ui;

namespace platform::ui {

bool TakeDueTimer(const std::shared_ptr<ThreadQueue>& queue, MSG* message, HWND filter, bool removing) {
  ULONGLONG now = platform::CurrentClock().SteadyMilliseconds();
  Timer* earliest = nullptr;
  for (Timer& timer : queue->timers) {
    if (timer.due > now) continue;
    if (!MessageMatchesFilter(timer.window, WM_TIMER, filter, 0, 0)) continue;
    if (earliest == nullptr || timer.due < earliest->due) earliest = &timer;
  }
  if (earliest == nullptr) return false;
  *message = MSG{earliest->window, WM_TIMER, earliest->id, reinterpret_cast<LPARAM>(earliest->procedure),
                 static_cast<DWORD>(now), {}};
  if (removing) earliest->due = now + earliest->interval;
  return true;
}

long long MillisecondsToNextTimer(const std::shared_ptr<ThreadQueue>& queue) {
  if (queue->timers.empty()) return -1;
  ULONGLONG now = platform::CurrentClock().SteadyMilliseconds();
  ULONGLONG next = queue->timers.front().due;
  for (const Timer& timer : queue->timers) next = std::min(next, timer.due);
  return next <= now ? 0 : static_cast<long long>(next - now);
}

void RemoveTimersOf(const std::shared_ptr<ThreadQueue>& queue, HWND window) {
  auto& timers = queue->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
               timers.end());
}

}  // namespace platform::ui

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure) {
  if (window != nullptr) {
    auto object = FindWindowObject(window);
    if (!object) return 0;
    if (object->threadId != CurrentThreadId()) {
      SetLastError(ERROR_ACCESS_DENIED);
      return 0;
    }
  }
  auto queue = CurrentQueue();
  interval = std::clamp(interval, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
  if (window == nullptr) {
    // Thread timers get an id of their own that no other timer of the thread has.
    static UINT_PTR nextThreadTimerId = 0x7F00;
    id = ++nextThreadTimerId;
  }
  ULONGLONG due = platform::CurrentClock().SteadyMilliseconds() + interval;
  for (Timer& timer : queue->timers) {
    if (timer.window == window && timer.id == id) {
      timer.interval = interval;
      timer.procedure = procedure;
      timer.due = due;
      return window == nullptr ? id : (id == 0 ? 1 : id);
    }
  }
  queue->timers.push_back(Timer{window, id, interval, procedure, due});
  return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto queue = CurrentQueue();
  auto& timers = queue->timers;
  auto it = std::find_if(timers.begin(), timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == timers.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  timers.erase(it);
  return TRUE;
}
