// The name of a resolution in the resolution record: the localized text
// used as a format with the horizontal and the vertical dots as arguments.
// A localized text serves as the format only when it holds exactly two
// integer conversions and no other (a translation with a "%s" or a third
// conversion would otherwise fail or read an argument never passed);
// otherwise the fixed form "%d x %d" is used.
#pragma once

#include <string_view>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

namespace capabilities {

bool IsTwoIntegerFormat(std::u16string_view format);
CQString FormatResolutionName(const CQString& format, DWORD horizontal, DWORD vertical);

}  // namespace capabilities
