// The store's message dialog (resource 187, or its right-to-left twin 32803)
// and the message box that stands in when the dialog cannot be made.
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/StoreTexts.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Window.h"

namespace {

constexpr int MESSAGE_DIALOG = 187;
constexpr int MESSAGE_DIALOG_RIGHT_TO_LEFT = 32803;
// MessageDialogProc serves both dialogs, so the two templates have to use the same ids for the
// button and the text.
constexpr int MESSAGE_BUTTON = 1257;
constexpr int MESSAGE_TEXT = 1258;

}  // namespace

// The texts are kept in members because the dialog procedure is static and receives nothing but
// this pointer. The dialog is modal, so the object and its texts stay in place until it closes.
void PhonebookDB::ShowMessage(UINT caption, const CQString& message) {
  m_captionText = TextResourceLoader::LoadStringW(caption);
  m_messageText = message;
  m_buttonText = TextResourceLoader::LoadStringW(storetexts::MESSAGE_BUTTON);
  const int dialog = m_rightToLeft ? MESSAGE_DIALOG_RIGHT_TO_LEFT : MESSAGE_DIALOG;
  const INT_PTR shown = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialog), m_ownerWindow,
                                        &PhonebookDB::MessageDialogProc, reinterpret_cast<LPARAM>(this));
  // -1 means the dialog could not be created; a dialog closed by the user returns the 1 given to
  // EndDialog.
  if (shown == -1) {
    MessageBoxW(m_ownerWindow, m_messageText, m_captionText,
                MB_OK | MB_ICONWARNING | (m_rightToLeft ? MB_RTLREADING : 0));
  }
}

// For a group the fax and narrow arguments have no effect; for a person narrow changes the caption
// only.
void PhonebookDB::ShowExistsMessage(bool group, const CQString& name, const CQString& fax, bool narrow) {
  if (group) {
    ShowMessage(storetexts::GROUP_EXISTS_CAPTION, storetexts::Formatted(storetexts::GROUP_EXISTS, name));
  } else {
    ShowMessage(narrow ? storetexts::PERSON_EXISTS_CAPTION_A : storetexts::PERSON_EXISTS_CAPTION,
                storetexts::Formatted(storetexts::PERSON_EXISTS, name, fax));
  }
}

// The number shown is the current m_capacity, the same value CheckFull compares with.
void PhonebookDB::ShowFullMessage() {
  ShowMessage(storetexts::BOOK_FULL_CAPTION, storetexts::Formatted(storetexts::BOOK_FULL, static_cast<int>(m_capacity)));
}

INT_PTR CALLBACK PhonebookDB::MessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // lParam carries the object only in this message, so all texts are set here and no pointer
      // is kept.
      const auto* self = reinterpret_cast<const PhonebookDB*>(lParam);
      SetWindowTextW(dialog, self->m_captionText);
      SetDlgItemTextW(dialog, MESSAGE_TEXT, self->m_messageText);
      SetDlgItemTextW(dialog, MESSAGE_BUTTON, self->m_buttonText);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == MESSAGE_BUTTON) {
        EndDialog(dialog, 1);
        return TRUE;
      }
      // FALSE leaves commands from other controls to the default handling.
      return FALSE;
    case WM_CLOSE:
      // Closing the window counts the same as pressing the button. A modal dialog has to end
      // through EndDialog, or DialogBoxParamW would not return.
      EndDialog(dialog, 1);
      return TRUE;
    default:
      return FALSE;
  }
}
