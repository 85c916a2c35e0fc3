// The plug-in module's own handle, stored by the module's entry point when
// the process attaches it, before anything else of the module runs. Code
// that needs the module's folder or resources reads it.
#pragma once

#include "platform/WinTypes.h"

extern HINSTANCE ghInstance;
