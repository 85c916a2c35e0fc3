/*
 * Packs a window corner into one LONG and turns two such values back into a rectangle.
 */
#include "jobtracker/tracker/SavedPosition.h"

#include <cstdint>

namespace jobtracker {

LONG PackCorner(LONG x, LONG y) {
  // The mask keeps the sign bits of a negative y out of the upper half: -1 becomes 0xFFFF.
  const std::uint32_t packed = (static_cast<std::uint32_t>(x) << 16) | (static_cast<std::uint32_t>(y) & 0xFFFF);
  return static_cast<LONG>(packed);
}

std::optional<RECT> ReadSavedPosition(LONG topLeft, LONG bottomRight, int screenWidth, int screenHeight) {
  if (topLeft == -1 || bottomRight == -1) return std::nullopt;
  // No sign is restored: a left edge saved as -8 reads as 65528.
  const auto high = [](LONG value) { return static_cast<LONG>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF); };
  const auto low = [](LONG value) { return static_cast<LONG>(static_cast<std::uint32_t>(value) & 0xFFFF); };
  const RECT rect{high(topLeft), low(topLeft), high(bottomRight), low(bottomRight)};
  if (rect.left >= screenWidth || rect.right >= screenWidth || rect.top >= screenHeight ||
      rect.bottom >= screenHeight || rect.left >= rect.right || rect.top >= rect.bottom) {
    return std::nullopt;
  }
  return rect;
}

}  // namespace jobtracker
