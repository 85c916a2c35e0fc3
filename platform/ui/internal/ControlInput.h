// Input that the layer's controls take without a window of their own to
// click on: picking an entry of a combo box's drop-down list.
#pragma once

#include "platform/ui/UiTypes.h"

namespace platform::ui {

// wParam: the entry picked from the drop-down list.
UINT ComboPickMessage();

}  // namespace platform::ui
