// Whether visual styles are on for the application: what IsAppThemed and
// IsThemeActive answer (platform/ui/UxTheme.h). Kept in the core library so
// that code which only asks (the utility library) does not load the window
// layer. Off unless a test turns it on.
#pragma once

namespace platform {

bool VisualStylesActive();
void SetVisualStylesActive(bool active);

}  // namespace platform
