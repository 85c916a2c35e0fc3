// HorspoolMatch: finds a fixed byte pattern in a block of bytes with the
// Boyer-Moore-Horspool method (the pattern's shift table is built once).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

class HorspoolMatch {
 public:
  HorspoolMatch(const BYTE* pattern, DWORD length);
  explicit HorspoolMatch(std::string_view pattern);

  // The position of the first match that starts at or after start, or -1
  // when there is none. An empty pattern, no bytes, or a start outside
  // [0, length] find nothing.
  LONG Search(const BYTE* bytes, LONG length, LONG start) const;

 private:
  void BuildShiftTable();

  std::vector<BYTE> m_pattern;
  std::array<std::size_t, 256> m_shift{};
};
