// Windows reachable from the calling user's other processes.
//
// A window that takes a message from outside (ChangeWindowMessageFilterEx
// with MSGFLT_ALLOW) is published under its class name: a stream socket in
// the user's private folder, users/<uid>/windows/ (0700, owner checked on
// every use), named by a hash of the class name folded to upper case. A
// thread of the owning process accepts one connection at a time, refuses a
// peer of another user (SO_PEERCRED), reads one request (WindowWire.h) with
// a bounded wait, and runs it on the window's thread through SendMessageW
// when the class name matches and the window takes that message from
// outside; every other request is answered without reaching the window.
// WM_COPYDATA carries at most kMaxCopyDataBytes, handed to the window in a
// buffer of exactly the stated size.
//
// FindWindowW and FindWindowExW (no parent or HWND_MESSAGE, no title) look
// here when no window of this process matches: a live endpoint of another
// process of the same user (its owner checked as well) answers a handle of
// its own kind, which SendMessageW and SendMessageTimeoutW reach over the
// socket. A file left by a killed process is no window: nothing accepts on
// it, and the next publisher of the name replaces it.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

// Allows, forbids or resets what the window takes from outside; the first
// allowed message publishes the window, a reset withdraws it. False when
// the window cannot be published (no machine directory, a class name in
// use by a live endpoint, or a socket path too long).
bool SetOutsideMessageFilter(HWND window, UINT message, DWORD action);
// Run when the window is destroyed: withdraws its endpoint.
void WithdrawWindowEndpoint(HWND window);

// A published window of another process, or null.
HWND FindPublishedWindow(std::u16string_view className);
bool IsPublishedWindowHandle(HWND window);

// Sends over the endpoint and waits at most timeoutMilliseconds for the
// answer. False, with the last error set, when it did not reach the window:
// ERROR_TIMEOUT, ERROR_INVALID_WINDOW_HANDLE (gone), ERROR_ACCESS_DENIED
// (refused), ERROR_INVALID_PARAMETER (a message that cannot leave the
// process, or WM_COPYDATA over the size limit).
bool SendToPublishedWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMilliseconds,
                           LRESULT* result);

}  // namespace platform::ui
