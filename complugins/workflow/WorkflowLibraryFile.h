// The checks a workflow library file passes before it is loaded: the
// library runs inside every process that prints, so only a file that no one
// but its owner could have put there is taken.
#pragma once

#include "outside/Brannel/CQString.h"

// True when the path is absolute and names a regular file (not a folder,
// not a link) that this process may execute and that only its owner may
// write. Otherwise false, with the last error set (ERROR_MOD_NOT_FOUND for
// a path that is not absolute or names nothing, ERROR_ACCESS_DENIED for a
// file refused) and the reason in words.
bool IsLoadableWorkflowLibraryFile(const CQString& path, CQString& reason);
