// OperatingSystem's view of the visual styles, read from the core library so
// that the utility library does not load the window layer.
#include "outside/Brannel/OperatingSystem.h"
#include "platform/VisualStyles.h"

bool OperatingSystem::IsUiThemeEnabled() { return platform::VisualStylesActive(); }
