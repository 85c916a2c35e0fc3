// GetPrivateProfileSectionW: one section of an initialisation file, the way
// the Windows profile call hands it over.
//
// The file is UTF-16 (little-endian, with its byte-order mark) or UTF-8
// (with or without one). A line "[name]" opens a section; names are compared
// without ASCII case and the first section of the name counts. The section's
// lines run to the next line that starts with "[" or to the end of the file;
// blank lines and comment lines (starting with ";") are left out, and white
// space at either end of a line is dropped.
//
// The answer is the lines one after the other, each ending in a zero, and one
// more zero after the last: "a=1\0b=2\0\0". A section that does not fit the
// buffer is cut: the buffer is filled up to two characters before its end,
// the cut last line is kept with the two closing zeros, and the answer is
// size - 2. A missing file or section answers 0 with "\0\0" in the buffer;
// a buffer of fewer than two characters answers 0 and is not written.
#pragma once

#include "platform/WinTypes.h"

// appName: the section's name; returnedString: a buffer of size characters;
// fileName: the file (Windows or native path). The number of characters
// written, without the final zero.
DWORD GetPrivateProfileSectionW(LPCWSTR appName, LPWSTR returnedString, DWORD size, LPCWSTR fileName);
