// The test script that answers modal boxes. A test says, in order, which
// message boxes, file dialogs, pop-up menus and modal dialogs it expects
// and how each is answered; a box that comes unexpected (or out of order)
// is reported as a failure and closed with its cautious answer (No, Cancel,
// nothing chosen), so a test fails instead of hanging. Expectations left
// over when the script ends are reported too.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CommonDialogs.h"
#include "platform/ui/internal/ModalResponder.h"

namespace platform::ui::test {

class ModalScript : public ModalResponder {
 public:
  using Reporter = std::function<void(const std::string& failure)>;

  struct MessageBoxSeen {
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
  };

  // Installs itself as the layer's responder for the life of the object.
  explicit ModalScript(Reporter reporter);
  ~ModalScript() override;
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  // A message box whose text holds textPart, answered with answer (IDOK ...).
  ModalScript& ExpectMessageBox(int answer, std::u16string textPart = {});
  // An Open (save false) or Save dialog; a path chooses it, nothing cancels.
  // check sees the request (filter, flags, title) before the answer.
  ModalScript& ExpectFileDialog(bool save, std::optional<std::u16string> path,
                                std::function<void(const OPENFILENAMEW&)> check = {});
  // A pop-up menu; choose answers the command (0 dismisses the menu).
  ModalScript& ExpectPopupMenu(std::function<UINT(HMENU)> choose);
  // A modal dialog made from the template with this resource number (0 for
  // any); action runs once when the dialog first waits for input, and
  // usually ends it.
  ModalScript& ExpectDialog(int templateId, std::function<void(HWND)> action);

  const std::vector<MessageBoxSeen>& MessageBoxes() const { return m_messageBoxes; }
  bool AllMet() const;

  int AnswerMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) override;
  std::optional<std::u16string> AnswerFileDialog(bool save, const OPENFILENAMEW& request) override;
  UINT AnswerPopupMenu(HMENU menu, HWND owner) override;
  void DialogWaiting(HWND dialog, int templateId) override;

 private:
  enum class Kind { MessageBox, FileDialog, PopupMenu, Dialog };
  struct Expectation {
    Kind kind = Kind::MessageBox;
    int answer = 0;
    std::u16string textPart;
    bool save = false;
    std::optional<std::u16string> path;
    std::function<void(const OPENFILENAMEW&)> checkFile;
    std::function<UINT(HMENU)> chooseCommand;
    int templateId = 0;
    std::function<void(HWND)> dialogAction;
  };

  // The next expectation when it is of the kind wanted; else reports what
  // came unexpected and answers nothing.
  std::optional<Expectation> Next(Kind kind, const std::string& what);

  Reporter m_reporter;
  mutable std::mutex m_lock;
  std::deque<Expectation> m_expected;
  std::vector<MessageBoxSeen> m_messageBoxes;
  ModalResponder* m_previous = nullptr;
};

}  // namespace platform::ui::test
