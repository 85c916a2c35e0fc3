// Opening a document or a link (ShellExecuteW). Every request goes to one
// opener: in tests a recorder (platform/ui/testing/ShellOpener.h), else the
// program named by PLATFORM_SHELL_OPENER (default /usr/bin/xdg-open), run
// directly, never through a shell, with the file as its one argument and
// not waited for. The verb, parameters, folder and show flag are recorded
// but not passed on.
#pragma once

#include "platform/ui/UiTypes.h"

inline constexpr const char* kShellOpenerVariable = "PLATFORM_SHELL_OPENER";

// A value above 32 when the opener took the request; 2 (file not found)
// for a null or empty file, 31 (no association) when the program could not
// be started.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show);
