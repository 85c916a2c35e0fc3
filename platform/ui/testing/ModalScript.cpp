/*
 * Answers modal boxes from a queue of expectations that the Expect methods fill in advance. Each
 * answering method gives its kind to Next, which takes the front expectation only when the kinds
 * agree. Text, save flag and template number are compared afterwards, so a mismatch there is
 * reported, yet the expectation is spent and its answer still used.
 */
#include "platform/ui/testing/ModalScript.h"

#include "platform/TextConversion.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

namespace platform::ui::test {
namespace {

// Indexed by the value of Kind, so the names must keep the enumerators' order: PopupMenu is 2 and
// gives "pop-up menu". It takes an int because Kind is private to ModalScript.
const char* KindName(int kind) {
  static const char* names[] = {"message box", "file dialog", "pop-up menu", "dialog"};
  return names[kind];
}

int CautiousAnswer(UINT type) {
  // The mask drops icon and default-button flags, so MB_YESNO | MB_ICONWARNING still gives IDNO. A
  // Yes/No box has no Cancel button, hence its own case.
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return IDOK;
    case MB_YESNO:
      return IDNO;
    default:
      return IDCANCEL;
  }
}

}  // namespace

ModalScript::ModalScript(Reporter reporter) : m_reporter(std::move(reporter)) {
  m_previous = CurrentModalResponder();
  SetModalResponder(this);
}

ModalScript::~ModalScript() {
  // The earlier responder goes back first, so later boxes do not reach a script that is ending.
  // Nested scripts must end in reverse order, as each puts back the one it found.
  SetModalResponder(m_previous);
  std::lock_guard<std::mutex> guard(m_lock);
  // The lock is held here, so the reporter must not call a method that takes it, such as AllMet.
  for (const Expectation& left : m_expected) {
    m_reporter(std::string("expected ") + KindName(static_cast<int>(left.kind)) + " never appeared");
  }
}

ModalScript& ModalScript::ExpectMessageBox(int answer, std::u16string textPart) {
  std::lock_guard<std::mutex> guard(m_lock);
  Expectation expectation;
  expectation.kind = Kind::MessageBox;
  expectation.answer = answer;
  expectation.textPart = std::move(textPart);
  m_expected.push_back(std::move(expectation));
  return *this;
}

ModalScript& ModalScript::ExpectFileDialog(bool save, std::optional<std::u16string> path,
                                           std::function<void(const OPENFILENAMEW&)> check) {
  std::lock_guard<std::mutex> guard(m_lock);
  Expectation expectation;
  expectation.kind = Kind::FileDialog;
  expectation.save = save;
  expectation.path = std::move(path);
  expectation.checkFile = std::move(check);
  m_expected.push_back(std::move(expectation));
  return *this;
}

ModalScript& ModalScript::ExpectPopupMenu(std::function<UINT(HMENU)> choose) {
  std::lock_guard<std::mutex> guard(m_lock);
  Expectation expectation;
  expectation.kind = Kind::PopupMenu;
  expectation.chooseCommand = std::move(choose);
  m_expected.push_back(std::move(expectation));
  return *this;
}

ModalScript& ModalScript::ExpectDialog(int templateId, std::function<void(HWND)> action) {
  std::lock_guard<std::mutex> guard(m_lock);
  Expectation expectation;
  expectation.kind = Kind::Dialog;
  expectation.templateId = templateId;
  expectation.dialogAction = std::move(action);
  m_expected.push_back(std::move(expectation));
  return *this;
}

bool ModalScript::AllMet() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_expected.empty();
}

std::optional<ModalScript::Expectation> ModalScript::Next(Kind kind, const std::string& what) {
  std::optional<Expectation> taken;
  std::string failure;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Only the front counts. If a file dialog and then a message box are expected, a message box
    // coming first is refused and both expectations stay queued.
    if (!m_expected.empty() && m_expected.front().kind == kind) {
      taken = std::move(m_expected.front());
      m_expected.pop_front();
    } else {
      failure = "unexpected " + what;
      if (!m_expected.empty()) failure += std::string(" (the script expected a ") + KindName(static_cast<int>(m_expected.front().kind)) + ")";
    }
  }
  // Reported after the lock is released, because the mutex is not recursive and the reporter may
  // ask the script for its state.
  if (!failure.empty()) m_reporter(failure);
  return taken;
}

int ModalScript::AnswerMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Recorded before matching, so an unexpected box is listed in MessageBoxes as well.
    m_messageBoxes.push_back(MessageBoxSeen{owner, text, caption, type});
  }
  std::string what = "message box \"" + platform::Utf16ToUtf8(caption) + "\": \"" + platform::Utf16ToUtf8(text) + "\"";
  auto expectation = Next(Kind::MessageBox, what);
  if (!expectation) return CautiousAnswer(type);
  if (!expectation->textPart.empty() && text.find(expectation->textPart) == std::u16string::npos) {
    m_reporter(what + " does not hold \"" + platform::Utf16ToUtf8(expectation->textPart) + "\"");
  }
  return expectation->answer;
}

std::optional<std::u16string> ModalScript::AnswerFileDialog(bool save, const OPENFILENAMEW& request) {
  std::string what = save ? "Save dialog" : "Open dialog";
  auto expectation = Next(Kind::FileDialog, what);
  if (!expectation) return std::nullopt;
  if (expectation->save != save) m_reporter("expected the other file dialog, got the " + what);
  if (expectation->checkFile) expectation->checkFile(request);
  return expectation->path;
}

UINT ModalScript::AnswerPopupMenu(HMENU menu, HWND) {
  auto expectation = Next(Kind::PopupMenu, "pop-up menu");
  // An empty choose function dismisses the menu; calling it would throw std::bad_function_call.
  if (!expectation || !expectation->chooseCommand) return 0;
  return expectation->chooseCommand(menu);
}

void ModalScript::DialogWaiting(HWND dialog, int templateId) {
  auto expectation = Next(Kind::Dialog, "modal dialog " + std::to_string(templateId));
  if (!expectation) {
    // Nobody else will end an unexpected dialog, and its modal loop would go on waiting for input.
    EndDialog(dialog, IDCANCEL);
    return;
  }
  if (expectation->templateId != 0 && expectation->templateId != templateId) {
    m_reporter("expected dialog " + std::to_string(expectation->templateId) + ", got dialog " + std::to_string(templateId));
  }
  // Runs even after a template mismatch, since the action is usually what ends the dialog.
  if (expectation->dialogAction) expectation->dialogAction(dialog);
}

}  // namespace platform::ui::test
