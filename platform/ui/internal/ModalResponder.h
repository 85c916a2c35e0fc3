// Who answers the modal boxes of the layer (message boxes, file dialogs,
// pop-up menus) and is told when a modal dialog waits for input. Programs
// have none: boxes take their default answer. Tests install a script
// (platform/ui/testing/ModalScript.h).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/UiTypes.h"

struct OPENFILENAMEW;

namespace platform::ui {

class ModalResponder {
 public:
  virtual ~ModalResponder() = default;
  virtual int AnswerMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) = 0;
  // The chosen path, or nothing when the dialog is cancelled.
  virtual std::optional<std::u16string> AnswerFileDialog(bool save, const OPENFILENAMEW& request) = 0;
  // The chosen command, or 0 when the menu is dismissed.
  virtual UINT AnswerPopupMenu(HMENU menu, HWND owner) = 0;
  // A modal dialog's loop has nothing to do; called once per dialog.
  virtual void DialogWaiting(HWND dialog, int templateId) = 0;
};

void SetModalResponder(ModalResponder* responder);
ModalResponder* CurrentModalResponder();

// Runs the messages already waiting (not WM_QUIT), as a nested modal loop
// does before it shows itself.
void PumpPendingMessages();

}  // namespace platform::ui
