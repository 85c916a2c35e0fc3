// The job tracker's private window messages, commands and resource numbers.
#pragma once

#include "platform/ui/WindowMessages.h"

namespace jobtracker {

// To the main window: tray notifications (wParam the icon's id, lParam the
// mouse message) and commands (wParam an IDM_* command).
constexpr UINT WM_TASKTRAY_CALLBACK = WM_USER + 4;
constexpr UINT WM_TRACKER_CLOSE = WM_APP + 1;
constexpr UINT WM_TRACKER_LAUNCH = WM_APP + 3;

// To the tracker window: a key the thread's keyboard hook took (wParam the
// virtual key).
constexpr UINT WM_TRACKER_KEY = WM_APP + 4;
// To the tracker window: the notice ended; the device connection, status,
// job list or connection state changed; the idle check of the connection.
constexpr UINT WM_TRACKER_POPUP_DONE = WM_APP + 2;
constexpr UINT WM_TRACKER_CHECK_CONNECTION = WM_APP + 0x202;
constexpr UINT WM_TRACKER_STATUS_CHANGED = WM_APP + 0x203;
constexpr UINT WM_TRACKER_JOBS_CHANGED = WM_APP + 0x204;
constexpr UINT WM_TRACKER_IDLE_CHECK = WM_APP + 0x205;
constexpr UINT WM_TRACKER_DEVICE_STATE_CHANGED = WM_APP + 0x206;

constexpr UINT IDM_EXIT = 0x020A;
constexpr UINT IDM_RESTORE_WINDOW = 0x8003;
constexpr UINT IDM_QUIT = 0x8005;
constexpr UINT IDM_SHOW_TRACKER = 0x8007;
constexpr UINT IDM_INCREMENT_PRINT_JOBS = 0x8008;

constexpr UINT kTrayIconId = 501;

// The program's resources.
constexpr UINT IDS_WINDOW_TITLE = 503;
constexpr UINT IDS_PROGRAM_NAME = 507;
constexpr int IDR_ACCELERATORS = 514;
constexpr int IDR_MAIN_MENU = 514;
constexpr int IDI_TRAY_ICON = 516;
constexpr int IDR_TRAY_MENU = 517;
constexpr UINT IDM_ABOUT = 521;

// Texts of the text library.
constexpr UINT IDS_TRAY_TIP = 481;
constexpr UINT IDS_NO_PRINTER_NAME = 1933;
constexpr UINT IDS_NO_PRINTER_NAME_CAPTION = 2065;
constexpr UINT IDS_TRAY_QUIT = 2711;
constexpr UINT IDS_PRINTER_NOT_AVAILABLE = 3020;
constexpr UINT IDS_PRINTER_NOT_AVAILABLE_CAPTION = 3353;
constexpr UINT IDS_TITLE_ALTERNATE = 3248;
constexpr UINT IDS_TITLE = 3276;

}  // namespace jobtracker
