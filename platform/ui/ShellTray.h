// The notification area (Shell_NotifyIconW), kept by a stand-in shell.
//
// The stand-in keeps each icon of the process (window and id): its icon
// handle, tip, callback message and flags. It also writes each icon's tip to
// the user's private folder, users/<uid>/shell/tray/<pid>-<id>, so that
// another process of the user (a test) sees which icons exist; the file goes
// with NIM_DELETE. The shell's test side (platform/ui/testing/TrayShell.h)
// delivers clicks as the shell does (the callback message posted to the
// window with the icon's id and the mouse message) and restarts the shell:
// every icon is forgotten and "TaskbarCreated" is sent to each top-level and
// message-only window of the process.
#pragma once

#include "platform/Guid.h"
#include "platform/ui/UiTypes.h"

constexpr DWORD NIM_ADD = 0x00000000;
constexpr DWORD NIM_MODIFY = 0x00000001;
constexpr DWORD NIM_DELETE = 0x00000002;

constexpr UINT NIF_MESSAGE = 0x00000001;
constexpr UINT NIF_ICON = 0x00000002;
constexpr UINT NIF_TIP = 0x00000004;

struct NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  WCHAR szInfo[256];
  UINT uTimeout;
  WCHAR szInfoTitle[64];
  DWORD dwInfoFlags;
  GUID guidItem;
};

// The size of the structure up to its balloon fields' end, as programs of
// the version-3 shell give it.
constexpr DWORD NOTIFYICONDATAW_V3_SIZE = 952;

// False when cbSize is below the version-3 size, the window is not one of
// this process, NIM_ADD finds the icon there already, or NIM_MODIFY and
// NIM_DELETE find none.
BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data);
