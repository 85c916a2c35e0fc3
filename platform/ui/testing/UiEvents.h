// What the window layer recorded for tests: beeps, accessibility events and
// themed drawing; and the switch that makes visual styles active.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui::test {

struct WinEventRecord {
  DWORD event;
  HWND window;
  LONG object;
  LONG child;
};

struct ThemeDrawRecord {
  std::u16string themeClass;
  int part;
  int state;
  RECT rect;
};

// Each call answers what was recorded since the last call and forgets it.
std::vector<UINT> TakeBeeps();
std::vector<WinEventRecord> TakeWinEvents();
std::vector<ThemeDrawRecord> TakeThemeDraws();

// Visual styles are off ("not themed") unless a test turns them on.
void SetThemesActive(bool active);

}  // namespace platform::ui::test
