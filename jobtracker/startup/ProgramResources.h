// The job tracker's own dialogs and menus, registered under the program's
// module at start-up: the tracker window's templates 519 and 5085 (its
// right-to-left twin), the fading notice's templates 570, 571, 572 and 587;
// the tray menu 517 (a pop-up "Menu" with "Stop Service",
// IDM_QUIT) and the menu 514 ("&File" with "E&xit", "&Help" with
// "&About ..."), which no code loads.
#pragma once

#include "platform/WinTypes.h"

namespace jobtracker {

void RegisterProgramResources(HINSTANCE module);

}  // namespace jobtracker
