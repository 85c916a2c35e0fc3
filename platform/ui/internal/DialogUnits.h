// Dialog units to pixels with the layer's fixed base units.
#pragma once

#include "platform/WinTypes.h"

namespace platform::ui {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;

// value * numerator / denominator, rounded half away from zero.
int ScaleRounded(int value, int numerator, int denominator);
inline int DialogUnitsToPixelsX(int units) { return ScaleRounded(units, kBaseUnitX, 4); }
inline int DialogUnitsToPixelsY(int units) { return ScaleRounded(units, kBaseUnitY, 8); }

}  // namespace platform::ui
