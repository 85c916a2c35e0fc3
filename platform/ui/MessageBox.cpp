/*
 * Answers a message box without drawing one. The call first lets waiting messages run, then asks
 * the current modal responder if there is one. Otherwise it writes the text to stderr and returns
 * the default button of the box type, so the caller is not held up waiting for a user.
 */
#include "platform/ui/MessageBox.h"

#include <cstdio>

#include "platform/TextConversion.h"
#include "platform/ui/internal/EventLog.h"
#include "platform/ui/internal/ModalResponder.h"
#include "platform/ui/internal/WindowObject.h"

using namespace platform::ui;

namespace {

// The buttons of a box type, in the order they are shown.
std::vector<int> Buttons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

}  // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::u16string body = TextFromParameter(text);
  // A null caption gives the title "Error"; an empty caption is passed on as it is.
  std::u16string title = caption != nullptr ? TextFromParameter(caption) : u"Error";
  // The box's own loop runs what is already waiting before the box shows.
  PumpPendingMessages();
  if (ModalResponder* responder = CurrentModalResponder()) return responder->AnswerMessageBox(owner, body, title, type);
  std::fprintf(stderr, "[message box] %s: %s\n", platform::Utf16ToUtf8(title).c_str(),
               platform::Utf16ToUtf8(body).c_str());
  std::vector<int> buttons = Buttons(type);
  // The shift turns the default-button bits into an index: MB_DEFBUTTON2 is 0x100 and gives 1,
  // which is IDNO in a MB_YESNO box. MB_DEFBUTTON3 gives 2, past the end of that box, so the first
  // button, IDYES, is returned.
  std::size_t defaultButton = ((type & MB_DEFMASK) >> 8);
  return buttons[defaultButton < buttons.size() ? defaultButton : 0];
}

BOOL MessageBeep(UINT type) {
  RecordBeep(type);
  return TRUE;
}
