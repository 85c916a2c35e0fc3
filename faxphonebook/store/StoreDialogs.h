// The store's dialog templates: the message dialog 187 (text 1258, button
// 1257, icon place 1260) and its right-to-left twin 32803. The program
// registers them under its own module at start-up.
#pragma once

#include "platform/ui/UiTypes.h"

void RegisterStoreDialogs(HINSTANCE program);
