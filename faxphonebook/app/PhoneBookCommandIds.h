// The numbers the main window of the phonebook utility is made of: its
// commands (shared by buttons, accelerator keys and menus), its controls and
// the resources it loads.
#pragma once

#include "platform/WinTypes.h"

// Commands (WM_COMMAND identifiers).
constexpr WORD IDM_FILE_NEW = 32771;
constexpr WORD IDM_FILE_EXPORT = 32772;
constexpr WORD IDM_FILE_OPEN = 32773;
constexpr WORD IDM_FILE_SAVE_AS = 32774;
constexpr WORD IDM_FILE_IMPORT = 32777;
constexpr WORD IDM_FILE_EXIT = 32778;
constexpr WORD IDM_EDIT_EDIT = 32779;
constexpr WORD IDM_EDIT_DELETE = 32780;
constexpr WORD IDM_EDIT_NEW_ENTRY = 32781;
constexpr WORD IDM_EDIT_NEW_GROUP = 32782;
constexpr WORD IDM_HELP_HELP = 32783;
constexpr WORD IDM_HELP_ABOUT = 32784;
// The system menu item that opens the About dialog.
constexpr WORD IDM_SYSTEM_ABOUT = 16;

// Controls of the main dialog.
constexpr WORD IDC_SEARCH = 1027;
constexpr WORD IDC_ENTRY_LIST = 1045;
constexpr WORD IDC_EDIT_ENTRY = 1397;
constexpr WORD IDC_NEW_ENTRY = 1398;
constexpr WORD IDC_NEW_GROUP = 1399;
constexpr WORD IDC_DELETE = 1400;
constexpr WORD IDC_CLOSE = 1408;
constexpr WORD IDC_FILE_COMMANDS = 1409;
constexpr WORD IDC_COPY_TO_SECOND_BOOK = 1410;
constexpr WORD IDC_HELP = 9;

// Dialog templates (each with its right-to-left twin).
constexpr int IDD_ABOUT = 100;
constexpr int IDD_ABOUT_RTL = 32795;
constexpr int IDD_MAIN = 103;
constexpr int IDD_MAIN_RTL = 32796;
constexpr int IDD_IMPORT_EXPORT = 156;
constexpr int IDD_IMPORT_EXPORT_RTL = 32797;
constexpr int IDD_ACTIVITY = 173;
constexpr int IDD_ACTIVITY_RTL = 32804;
constexpr int IDD_ACTIVITY_SMALL = 174;
constexpr int IDD_ACTIVITY_SMALL_RTL = 32805;
constexpr int IDD_ENTRY = 186;
constexpr int IDD_ENTRY_RTL = 32802;
constexpr int IDD_GROUP = 190;
constexpr int IDD_GROUP_RTL = 32799;
constexpr int IDD_CONVERT = 245;
constexpr int IDD_CONVERT_RTL = 32798;

// Bitmaps, the accelerator table and the icon.
constexpr UINT IDB_CONVERT_PICTURE = 247;
constexpr UINT IDB_HELP = 248;
constexpr UINT IDB_IMPORT_PICTURE = 250;
constexpr UINT IDB_EXPORT_PICTURE = 252;
constexpr UINT IDB_ABOUT_PICTURE = 255;
constexpr UINT IDB_NEW_ENTRY = 256;
constexpr UINT IDB_NEW_ENTRY_DISABLED = 257;
constexpr UINT IDB_NEW_GROUP = 258;
constexpr UINT IDB_NEW_GROUP_DISABLED = 259;
constexpr UINT IDB_EDIT_ENTRY = 260;
constexpr UINT IDB_EDIT_ENTRY_DISABLED = 261;
constexpr UINT IDB_DELETE = 262;
constexpr UINT IDB_DELETE_DISABLED = 263;
constexpr UINT IDB_FILE_COMMANDS = 264;
constexpr UINT IDB_FILE_COMMANDS_DISABLED = 265;
constexpr UINT IDB_COPY = 266;
constexpr UINT IDB_COPY_DISABLED = 267;
constexpr int IDR_ACCELERATORS = 151;
