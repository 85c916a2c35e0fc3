/*
 * Decodes the annotation's box from a parameter of five 32-bit numbers: width, height and baseline
 * counts, then the horizontal and vertical divisors. Each count over its divisor is a length in
 * inches, which is converted to points, and one unusable number rejects the whole box.
 */
#include "complugins/renps/hooks/AnnotationBox.h"

#include <cstdint>

#include "outside/Brannel/Dimension.h"
#include "outside/Brannel/Number.h"
#include "platform/LittleEndian.h"

namespace annotation {

namespace {

constexpr double ROUND_TO_NEAREST = 0.499999;

// Index 3 reads bytes 12 to 15; the caller must have checked the length.
LONG Number32(const BYTE* bytes, int index) {
  return static_cast<LONG>(static_cast<std::int32_t>(platform::ReadLittle32(bytes + 4 * index)));
}

// count / divisor inches in whole points; none outside 0 to 200 inches.
std::optional<LONG> Points(LONG count, LONG divisor) {
  const double inches = static_cast<double>(count) / static_cast<double>(divisor);
  // 1800 over 600 is 3 inches, or 216 points. The negated test would also turn away a NaN.
  if (!(inches >= 0.0 && inches <= BOX_MAX_INCHES)) return std::nullopt;
  return Dimension(inches, Dimension::UNITS_INCHES).GetValue(Dimension::UNITS_POINTS).GetLongValue(ROUND_TO_NEAREST);
}

}  // namespace

std::optional<AnnotationBox> ReadAnnotationBox(const ByteBuffer& parameter) {
  // Must precede the reads below, which do not check the buffer's length themselves.
  if (parameter.getDword() < BOX_PARAMETER_BYTES) return std::nullopt;
  const BYTE* bytes = parameter.getLpbyte();
  const LONG horizontalDivisor = Number32(bytes, 3);
  const LONG verticalDivisor = Number32(bytes, 4);
  if (horizontalDivisor == 0 || verticalDivisor == 0) return std::nullopt;
  const std::optional<LONG> width = Points(Number32(bytes, 0), horizontalDivisor);
  const std::optional<LONG> height = Points(Number32(bytes, 1), verticalDivisor);
  const std::optional<LONG> baseline = Points(Number32(bytes, 2), verticalDivisor);
  if (!width || !height || !baseline) return std::nullopt;
  return AnnotationBox{*width, *height, *baseline};
}

}  // namespace annotation
