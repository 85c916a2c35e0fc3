// Messages between windows and threads: sending, posting, the message loop,
// timers and hooks.
#pragma once

#include "platform/ui/UiTypes.h"
#include "platform/ui/WindowMessages.h"

// Same thread: the window procedure runs at once. Other thread: the caller
// waits until the window's thread has run it, and meanwhile runs what other
// threads send to it, so two threads sending to each other do not deadlock.
// A window of another process (FindWindowW of a published window) is
// reached over its endpoint, and the caller waits at most
// kOtherProcessSendWait for the answer (0 when none came).
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
inline constexpr DWORD kOtherProcessSendWait = 60000;
// Same, waiting at most timeout milliseconds for a window of another
// process; 0 with the last error set (ERROR_TIMEOUT among others) when no
// answer came. A window of this process runs the message to its end. The
// flags (SMTO_*) are accepted and not read.
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;
LRESULT SendMessageTimeoutW(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeout,
                            PDWORD_PTR result);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

BOOL GetMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax);
BOOL PeekMessageW(LPMSG message, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* message);
LRESULT DispatchMessageW(const MSG* message);
LONG GetMessageTime();
DWORD GetMessagePos();
UINT RegisterWindowMessageW(LPCWSTR name);

// Timers run on the process clock (platform/Clock.h).
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval, TIMERPROC procedure);
BOOL KillTimer(HWND window, UINT_PTR id);

// Thread hooks; WH_KEYBOARD sees each key message as the thread's message
// loop takes it from the queue, and a hook that answers non-zero swallows it.
HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
