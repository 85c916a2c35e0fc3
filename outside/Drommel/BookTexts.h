// Texts between the three forms the library meets: the caller's record
// fields (UTF-16 in the wide set, the ANSI code page in the narrow set),
// the book's stored bytes (UTF-16LE in new books, the book's code page in
// old ones) and the folded form that names are compared and searched in.
//
// Every read is bounded: a caller's field is read only within its width (a
// field without a terminator ends there), and a stored text is cut to the
// width of the record field it is going to, however long the file made it.
#pragma once

#include <string>
#include <string_view>

#include "outside/Drommel/BookSchema.h"

namespace drommel {

// Characters (wide) or bytes (narrow) a field of this width holds before its
// terminator.
constexpr std::size_t FieldLimit(int width) { return static_cast<std::size_t>(width) - 1; }

std::u16string ReadWideField(const WCHAR* field, int width);
// Writes the text cut to the field, NUL-terminated, the rest zeroed.
void WriteWideField(std::u16string_view text, WCHAR* field, int width);

// Narrow fields are in the ANSI code page in force.
std::u16string ReadAnsiField(const char* field, int width);
// Converted to the ANSI code page ("?" for a character it lacks) and cut at a
// character boundary to fit with its terminator.
void WriteAnsiField(std::u16string_view text, char* field, int width);

// The stored bytes of a text of at most limit characters (bytes in an old
// book's code page).
std::string EncodeBookText(const BookMetadata& metadata, std::u16string_view text, std::size_t limit);
// The text of stored bytes, cut to limit characters.
std::u16string DecodeBookText(const BookMetadata& metadata, const void* bytes, int size, std::size_t limit);

// The text with each character in lower case (the simple one-to-one mapping
// of CQString), the form in which names are compared and searched.
std::u16string FoldText(std::u16string_view text);
// The folded text as stored in the key columns.
std::string FoldedKey(std::u16string_view text);

}  // namespace drommel
