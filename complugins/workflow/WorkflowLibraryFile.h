// The checks a workflow library file passes before it is loaded, on top of
// those LoadLibraryExW makes of every module (see platform/Modules.h): the
// library runs inside every process that prints.
#pragma once

#include "outside/Brannel/CQString.h"

// True when the path is absolute and names a file that this process may
// execute. Otherwise false, with the last error set (ERROR_MOD_NOT_FOUND
// for a path that is not absolute or names nothing, ERROR_ACCESS_DENIED for
// a file that may not be executed) and the reason in words. Whether the file
// and its folder may be trusted is LoadLibraryExW's to decide.
bool IsLoadableWorkflowLibraryFile(const CQString& path, CQString& reason);
