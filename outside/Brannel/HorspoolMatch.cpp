/*
 * Searches by comparing the last byte of the current window first, then the rest, and on a
 * mismatch moves on by the table's distance for that last byte. Both constructors build the table,
 * and Search changes nothing.
 */
#include "outside/Brannel/HorspoolMatch.h"

#include <cstring>

HorspoolMatch::HorspoolMatch(const BYTE* pattern, DWORD length) {
  if (pattern != nullptr) m_pattern.assign(pattern, pattern + length);
  BuildShiftTable();
}

HorspoolMatch::HorspoolMatch(std::string_view pattern) : m_pattern(pattern.begin(), pattern.end()) {
  BuildShiftTable();
}

void HorspoolMatch::BuildShiftTable() {
  std::size_t length = m_pattern.size();
  m_shift.fill(length);
  if (length == 0) return;
  // The final byte is left out, so no distance is 0 and the search always advances. For "abcab", a
  // gives 1, c 2, b 3 and other bytes 5.
  for (std::size_t i = 0; i + 1 < length; ++i) m_shift[m_pattern[i]] = length - 1 - i;
}

LONG HorspoolMatch::Search(const BYTE* bytes, LONG length, LONG start) const {
  std::size_t patternLength = m_pattern.size();
  if (bytes == nullptr || patternLength == 0 || length < 0 || start < 0 || start > length) return -1;
  std::size_t total = static_cast<std::size_t>(length);
  std::size_t position = static_cast<std::size_t>(start);
  while (position + patternLength <= total) {
    BYTE last = bytes[position + patternLength - 1];
    if (last == m_pattern[patternLength - 1] &&
        std::memcmp(bytes + position, m_pattern.data(), patternLength - 1) == 0) {
      return static_cast<LONG>(position);
    }
    position += m_shift[last];
  }
  return -1;
}
