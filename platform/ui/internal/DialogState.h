// What the dialog manager keeps for a dialog window beyond its extra bytes.
#pragma once

#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {

struct DialogState {
  bool ended = false;
  INT_PTR result = 0;
  bool modal = false;
  bool idleActionDone = false;  // the test script's action for this dialog ran
  UINT defaultId = 1;           // IDOK
  HFONT font = nullptr;         // made from the template; deleted with the dialog
  HWND savedFocus = nullptr;    // control focused when the dialog was deactivated
  int templateId = 0;           // resource number of the template (0 when built from a table directly)
};

// The dialog manager's data of a dialog window; null for other windows.
inline DialogState* DialogStateOf(HWND dialog) {
  auto window = PeekWindowObject(dialog);
  if (!window) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  return window->dialog.get();
}

}  // namespace platform::ui
