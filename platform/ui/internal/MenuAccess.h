// What the window layer reads of menus when it draws a menu bar.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

std::vector<std::u16string> MenuItemTexts(HMENU menu);

}  // namespace platform::ui
