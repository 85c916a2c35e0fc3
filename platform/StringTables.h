// Texts by number from a module's string table (LoadStringW), for any module,
// loaded or loaded as data, with or without a window layer.
//
// A string table is stored as RT_STRING resources of 16 texts each: text n
// is in the block whose id is n / 16 + 1, at place n % 16. A block is 16
// texts one after the other, each a 16-bit little-endian length followed by
// that many UTF-16 units (no terminator); a length of 0 is a missing text.
// add_string_table_resources (cmake/Modules.cmake) makes such blocks from a
// text file.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace platform {

inline constexpr unsigned kTextsPerStringBlock = 16;

}  // namespace platform

// Copies text `id` (its low 16 bits, as on Windows) of the module (null: the
// program) into the buffer, at most size - 1 units, ends it with a zero and
// answers the number of units copied. With size 0 the buffer is taken as a
// const WCHAR** instead and receives a pointer to the text inside the
// resource (not zero-terminated, read-only, valid while the module stays
// loaded); the answer is then the text's whole length.
//
// 0 when the text is missing: with the error of FindResourceW when its block
// is (ERROR_RESOURCE_DATA_NOT_FOUND, ERROR_RESOURCE_TYPE_NOT_FOUND,
// ERROR_RESOURCE_NAME_NOT_FOUND, ERROR_INVALID_HANDLE), else with
// ERROR_RESOURCE_NAME_NOT_FOUND. A block whose 16 lengths and texts do not
// all fit in the resource is missing as a whole (no text of it is read), and
// is never read past.
// Null buffer or a negative size: 0 with ERROR_INVALID_PARAMETER. On failure
// the buffer is left as it was.
int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int size);
