// The plug-in module's own handle, stored by the module's entry point when
// the process attaches it, before anything else of the module runs. Code
// that needs the module's folder or resources reads it.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

extern HINSTANCE ghInstance;

// The module's file, in Windows form; empty while ghInstance is not known.
CQString GetPluginModulePath();
// The folder of the module's file with its closing "\", where the plug-in
// finds the libraries it loads; empty while ghInstance is not known, so a
// library path made on it is no absolute path and is never loaded.
CQString GetPluginModuleFolder();
