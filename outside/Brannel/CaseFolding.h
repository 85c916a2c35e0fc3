// Simple one-to-one case mapping of UTF-16 code units, used by the
// case-insensitive compare and the lower/upper-case conversions of CQString.
//
// It covers the scripts that printer, form, user and file names use in
// practice: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic and the
// full-width Latin letters. Every other unit maps to itself.
#pragma once

#include "platform/WinTypes.h"

namespace brannel {

WCHAR ToLowerUnit(WCHAR unit);
WCHAR ToUpperUnit(WCHAR unit);

}  // namespace brannel
