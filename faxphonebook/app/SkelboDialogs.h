// The phonebook utility's own dialog templates: the main dialog 103, the
// About dialog 100, the conversion question 245 and the activity windows
// 173 and 174, each with its right-to-left twin, the stand-ins of the dialogs
// not built yet, and the store's message dialog. The program registers them
// under its module at start-up.
#pragma once

#include "platform/ui/UiTypes.h"

void RegisterSkelboDialogs(HINSTANCE program);
