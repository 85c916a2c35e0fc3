// Calling window procedures and taking messages from a thread's queue.
#pragma once

#include <memory>

#include "platform/ui/internal/ThreadQueue.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

// Runs a window's procedure on the calling (owner) thread; 0 once the
// window is destroyed.
LRESULT CallProcedure(const std::shared_ptr<Window>& window, UINT message, WPARAM wParam, LPARAM lParam);
// Sends to a window when it exists; 0 otherwise.
LRESULT SendIfWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Takes the next message in Windows' order (sent, posted, input, quit, paint,
// timer). With wait it blocks until one arrives; without it, false when none.
bool RetrieveMessage(MSG* message, HWND filter, UINT filterMin, UINT filterMax, UINT removeFlags, bool wait);

// The keyboard hooks of the thread for a key message; true when one of them
// swallowed it.
bool RunKeyboardHooks(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool removing);

// The timer message that is due for the thread, if any; removing reschedules.
bool TakeDueTimer(const std::shared_ptr<ThreadQueue>& queue, MSG* message, HWND filter, bool removing);
// Milliseconds until the next timer of the thread is due (0 when one is due,
// -1 when there is none).
long long MillisecondsToNextTimer(const std::shared_ptr<ThreadQueue>& queue);
void RemoveTimersOf(const std::shared_ptr<ThreadQueue>& queue, HWND window);

DWORD MessageTimeNow();
bool MessageMatchesFilter(HWND messageWindow, UINT message, HWND filter, UINT filterMin, UINT filterMax);

}  // namespace platform::ui
