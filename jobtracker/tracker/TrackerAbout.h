// The tracker's About box: the control library's AboutBox, owned by the
// tracker window, with the model name as its title, the version line (text
// 1821 with the program's version) and the copyright line (text 4825 with
// its first year). The brand picks the box's variant; a brand of none of
// the four shows no box.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

class ProductData;

namespace jobtracker {

inline constexpr const WCHAR* kProgramVersion = u"5.1055.3.0N 2025.06.11";
inline constexpr const WCHAR* kCopyrightFirstYear = u"2000";

// The box's variant for a brand: 8725, 8727 and 8728 give 0, 8726 gives 1,
// any other brand -1 (no box).
int AboutBoxVariant(int brand);

}  // namespace jobtracker

void ShowAboutBox(const CQString& modelName, const ProductData& productData, bool alternateTitle, HWND owner);
