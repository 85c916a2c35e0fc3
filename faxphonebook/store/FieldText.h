// The text of a fixed-width wide field of a record or entry, read up to its
// terminator or its width, whichever comes first.
#pragma once

#include <algorithm>
#include <cstddef>

#include "outside/Brannel/CQString.h"

inline CQString FieldText(const WCHAR* field, std::size_t width) {
  if (field == nullptr) return CQString();
  return CQString(std::u16string_view(field, static_cast<std::size_t>(std::find(field, field + width, u'\0') - field)));
}

template <std::size_t N>
CQString FieldText(const WCHAR (&field)[N]) {
  return FieldText(field, N);
}
