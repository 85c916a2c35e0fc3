// The size of the job annotation's white box and the height of its text's
// baseline, from client job parameter 43: five signed 32-bit little-endian
// numbers, in this order: box width count, box height count, baseline
// count, horizontal divisor, vertical divisor. The width is the first
// divided by the fourth, the height the second divided by the fifth, the
// baseline's rise above the box's lower edge the third divided by the
// fifth, each in inches. Bytes after the twentieth are not read.
#pragma once

#include <optional>

#include "outside/Brannel/ByteBuffer.h"
#include "platform/WinTypes.h"

namespace annotation {

// The parameter's smallest size: five 32-bit numbers.
constexpr DWORD BOX_PARAMETER_BYTES = 20;
// The largest box side or baseline taken, in inches (a sheet's size).
constexpr double BOX_MAX_INCHES = 200.0;

// In points, each rounded to the nearest whole point (a half down).
struct AnnotationBox {
  LONG lWidth = 0;
  LONG lHeight = 0;
  LONG lBaseline = 0;
};

// The box of the parameter; none, as if the parameter were missing, when it
// is shorter than 20 bytes, when a divisor is 0, or when a width, height or
// baseline is negative or more than 200 inches.
std::optional<AnnotationBox> ReadAnnotationBox(const ByteBuffer& parameter);

}  // namespace annotation
