// Texts of the narrow form: the store's CQStrings to and from the ANSI code
// page of the machine, and into fixed narrow fields.
#pragma once

#include <string>
#include <string_view>

#include "outside/Brannel/CQString.h"

// The text in the ANSI code page; a character it lacks becomes "?".
std::string ToAnsi(const CQString& text);
// The ANSI bytes of a field, read up to its terminator or its width.
CQString FromAnsiField(const char* field, std::size_t width);
// Converts the text into a field of width bytes, the terminator included:
// cut at a character boundary, zero-filled.
void CopyToAnsiField(const CQString& text, char* field, std::size_t width);
