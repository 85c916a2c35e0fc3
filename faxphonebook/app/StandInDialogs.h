// Stand-ins for the entry dialog (186), the group dialog (190) and the
// import/export dialog (156) until those dialogs are built: each records
// how it was opened and ends at once with Cancel, changing nothing.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

struct StandInOpening {
  int templateId = 0;  // the template shown (a right-to-left twin included)
  CQString mode;       // "new entry", "edit entry", "new group", "edit group", "import", "export"
  LONG entryId = 0;    // the group edited (edit group)
  UINT bitmapId = 0;   // the picture of the import/export dialog
};

// Shows the stand-in modal to the owner; answers IDCANCEL.
INT_PTR ShowStandInDialog(HWND owner, int templateId, const StandInOpening& opening);

// What the stand-ins were opened with, oldest first (for tests).
std::vector<StandInOpening> StandInOpenings();
void ClearStandInOpenings();

// Registers the stand-ins' templates under the program's module.
void RegisterStandInDialogs(HINSTANCE program);
