// Name comparison for registry keys and values, printer names and form names.
//
// Names keep the case in which they were written but compare without case,
// as on Windows. Folding covers ASCII, the Latin-1 supplement, Latin
// Extended-A, and the basic Greek and Cyrillic alphabets; other characters
// compare as they are. (Dotted capital I and dotless small i are left alone,
// so neither matches a plain "i".)
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

// The lower-case form of one UTF-16 unit within the ranges above.
char16_t FoldNameUnit(char16_t unit);

// The whole name folded; equal results mean equal names.
std::u16string FoldName(std::u16string_view name);

bool NamesEqual(std::u16string_view a, std::u16string_view b);

// Orders names by their folded forms (negative, zero or positive).
int CompareNames(std::u16string_view a, std::u16string_view b);

// A hash of the folded form: names equal without case hash alike.
std::size_t HashName(std::u16string_view name);

// Hash and equality without case for unordered containers keyed by name;
// both take std::u16string_view, so a look-up needs no copy of the name.
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::u16string_view name) const { return HashName(name); }
};
struct NameEqual {
  using is_transparent = void;
  bool operator()(std::u16string_view a, std::u16string_view b) const { return NamesEqual(a, b); }
};

}  // namespace platform
