// What the layer records for tests to read: beeps, accessibility events
// and themed drawing (see platform/ui/testing/UiEvents.h).
#pragma once

#include <string>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

void RecordBeep(UINT type);
void RecordWinEvent(DWORD event, HWND window, LONG object, LONG child);
void RecordThemeDraw(const std::u16string& themeClass, int part, int state, const RECT& rect);

}  // namespace platform::ui
