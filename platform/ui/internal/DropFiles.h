// Making the HDROP that WM_DROPFILES carries.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

HDROP MakeDrop(const std::vector<std::u16string>& files, POINT point);
// Whether the drop is still there (DragFinish not called yet).
bool DropAlive(HDROP drop);

}  // namespace platform::ui
