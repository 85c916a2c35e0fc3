// Writes a surface as an 8-bit RGBA PNG file through libpng.
#pragma once

#include <string>

#include "platform/ui/internal/Surface.h"

namespace platform::ui {

bool WritePng(const std::string& path, const Surface& surface);

}  // namespace platform::ui
