// The process's clipboard text, as the edit controls cut, copy and paste it.
#pragma once

#include <string>

namespace platform::ui {

void SetClipboardText(const std::u16string& text);
std::u16string GetClipboardText();

}  // namespace platform::ui
