// OperatingSystem's view of the window layer's visual styles.
#include "outside/Brannel/OperatingSystem.h"
#include "platform/ui/UxTheme.h"

bool OperatingSystem::IsUiThemeEnabled() { return IsAppThemed() != FALSE && IsThemeActive() != FALSE; }
