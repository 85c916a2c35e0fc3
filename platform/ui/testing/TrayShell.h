// The test side of the stand-in shell's notification area
// (platform/ui/ShellTray.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui::test {

struct TrayIcon {
  HWND window = nullptr;
  UINT id = 0;
  UINT callbackMessage = 0;
  HICON icon = nullptr;
  std::u16string tip;
};

std::vector<TrayIcon> TrayIcons();
std::optional<TrayIcon> FindTrayIcon(HWND window, UINT id);

// Posts the icon's callback message as the shell does for a click
// (WM_LBUTTONUP, WM_RBUTTONUP, ...); false when there is no such icon.
bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage);

// The shell starts again: it forgets every icon and sends "TaskbarCreated"
// to every top-level and message-only window of the process.
void RestartTrayShell();

}  // namespace platform::ui::test
