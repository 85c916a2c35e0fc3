// Where the plug-in looks for a library that it binds lazily: its own
// folder, then the printer-driver folder's subfolder "3". Paths are narrow
// (UTF-8) in Windows form and limited to MAX_PATH characters; a folder whose
// path would be longer, or that cannot be named, is left out, so a library
// is never looked for by its bare name.
#pragma once

#include <string>

#include "platform/WinTypes.h"

// The file name, without its folder, of the module that the loader is built
// into ("Pormel.dll"); the module is found from the loader's own code.
std::string GetPluginModuleFileName();

// The library's path in the plug-in module's own folder; empty when the
// module has no folder to name or the path does not fit.
std::string GetPluginFolderLibraryPath(LPCSTR szDll);

// The library's path in the printer-driver folder's subfolder "3"; empty when
// the driver folder is not known or the path does not fit.
std::string GetDriverFolderLibraryPath(LPCSTR szDll);
