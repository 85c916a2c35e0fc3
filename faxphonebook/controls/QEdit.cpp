/*
 * Filters what an edit control accepts by replacing its window procedure and testing characters
 * against a 256-bit set. Attach builds the set, stores the object in the window's user data and
 * installs EditWindowProc, which finds the object there again for a message. Typed characters are
 * tested at WM_CHAR and the whole text at WM_KILLFOCUS, both through the virtual IsCharAllowed.
 * ExcludeCharacters belongs after Attach, because Attach builds the set anew.
 */
#include "faxphonebook/controls/QEdit.h"

#include <string>

#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"

namespace {

constexpr WCHAR kCtrlC = 3;
constexpr WCHAR kBackspace = 8;
constexpr WCHAR kCtrlV = 22;
constexpr WCHAR kCtrlX = 24;
constexpr WCHAR kCtrlZ = 26;
constexpr UINT kSimpleBeep = 0xFFFFFFFF;
constexpr WCHAR kLastSetCharacter = 0xFF;

}  // namespace

QEdit::QEdit() {
  for (DWORD& word : m_adwCharSet) word = 0;
}

// Unhooks only a window that still exists, since the control may be destroyed before this object.
QEdit::~QEdit() {
  if (m_pfnPreviousProc != nullptr && IsWindow(m_hEdit)) {
    SetWindowLongPtrW(m_hEdit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnPreviousProc));
    SetWindowLongPtrW(m_hEdit, GWLP_USERDATA, 0);
  }
}

void QEdit::ApplyFilter(const WCHAR* filter, bool include) {
  auto mark = [this, include](WCHAR character) {
    // Without this test a character above U+00FF would index past the 32 words.
    if (character > kLastSetCharacter) return;
    // Only the low 8 bits of a word are used: "A" (65) is bit 1 of word 8.
    DWORD bit = 1u << (character % 8);
    if (include) {
      m_adwCharSet[character / 8] |= bit;
    } else {
      m_adwCharSet[character / 8] &= ~bit;
    }
  };
  std::u16string text = filter != nullptr ? std::u16string(filter) : std::u16string();
  for (std::size_t i = 0; i < text.size(); ++i) {
    WCHAR character = text[i];
    if (character == u'\\') {
      if (i + 1 >= text.size()) break;  // a backslash at the end ends the string
      mark(text[++i]);
    } else if (character == u'-' && i > 0 && i + 1 < text.size()) {
      // After the increment, text[i - 2] is the character before the "-". In "0-9" the "0" was
      // marked on its own turn, so the loop adds "1" to "9".
      WCHAR last = text[++i];
      for (unsigned c = static_cast<unsigned>(text[i - 2]) + 1; c <= last && c <= kLastSetCharacter; ++c) {
        mark(static_cast<WCHAR>(c));
      }
    } else {
      mark(character);
    }
  }
}

bool QEdit::Attach(HWND dialog, int id, const WCHAR* filter) {
  // 0xFF fills the 8 used bits of a word, so all 256 characters are in.
  for (DWORD& word : m_adwCharSet) word = filter == nullptr ? 0xFF : 0;
  m_fBeyondSetAllowed = filter == nullptr;
  if (filter != nullptr) ApplyFilter(filter, true);
  HWND edit = GetDlgItem(dialog, id);
  if (edit == nullptr) return false;
  // The object goes in before the procedure, which looks it up for its first message.
  SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  m_pfnPreviousProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QEdit::EditWindowProc)));
  m_hEdit = edit;
  return m_pfnPreviousProc != nullptr;
}

void QEdit::ExcludeCharacters(const WCHAR* filter) { ApplyFilter(filter, false); }

bool QEdit::InSet(WCHAR character) const {
  return (m_adwCharSet[character / 8] & (1u << (character % 8))) != 0;
}

bool QEdit::IsCharAllowed(WCHAR character) {
  if (character == kCtrlV) return false;
  if (character == kCtrlC || character == kBackspace || character == kCtrlX || character == kCtrlZ) return true;
  // Must come before InSet, which indexes without a bounds check: 0x100 / 8 is 32, one past the
  // end.
  if (character > kLastSetCharacter) return m_fBeyondSetAllowed;
  return InSet(character);
}

LRESULT QEdit::EditWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<QEdit*>(GetWindowLongPtrW(edit, GWLP_USERDATA));
  // Also covers a message that arrives while Attach has not yet stored the previous procedure.
  if (self == nullptr || self->m_pfnPreviousProc == nullptr) return DefWindowProcW(edit, message, wParam, lParam);
  if (message == WM_CHAR && !self->IsCharAllowed(static_cast<WCHAR>(wParam))) {
    MessageBeep(kSimpleBeep);
    // Returning without calling the previous procedure is what keeps the character out of the
    // edit.
    return 1;
  }
  if (message == WM_KILLFOCUS) {
    int length = GetWindowTextLengthW(edit);
    // One unit more for the terminating zero; the resize then cuts the text to the count really
    // copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(edit, text.data(), length + 1)));
    std::u16string kept;
    for (WCHAR character : text) {
      if (self->IsCharAllowed(character)) kept.push_back(character);
    }
    // A text that lost nothing is not written back. The message goes on to the previous procedure
    // either way.
    if (kept.size() != text.size()) {
      SetWindowTextW(edit, kept.c_str());
      MessageBeep(kSimpleBeep);
    }
  }
  return CallWindowProcW(self->m_pfnPreviousProc, edit, message, wParam, lParam);
}
