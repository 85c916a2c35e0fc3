// An edit control that accepts only the characters of a set built from a
// filter string. A refused character typed is eaten with a beep; text that
// came in another way (pasted with the mouse) is cleaned when the edit loses
// the focus.
//
// Filter strings: a backslash takes the next character as it is (for "-"
// and "\"); a "-" between two characters stands for the characters after
// the one before it up to the one after it; any other character stands for
// itself. The set holds the characters U+0000 to U+00FF; characters above
// it in a filter string are ignored.
//
// Characters above U+00FF are judged as whole UTF-16 code units: they are
// allowed where the set was built as "everything but ..." and refused where
// it was built as a list of allowed characters. Ctrl+V (22) is refused;
// Ctrl+C, Backspace, Ctrl+X and Ctrl+Z (3, 8, 24, 26) are always allowed.
#pragma once

#include "platform/ui/UiTypes.h"

class QEdit {
 public:
  QEdit();
  virtual ~QEdit();
  QEdit(const QEdit&) = delete;
  QEdit& operator=(const QEdit&) = delete;

  // Builds the set (no filter: every character) and hooks the dialog's edit
  // of that id; false when the dialog has no such control.
  bool Attach(HWND dialog, int id, const WCHAR* filter);
  // Takes the characters of a filter string out of the set ("all but ...").
  void ExcludeCharacters(const WCHAR* filter);
  virtual bool IsCharAllowed(WCHAR character);
  static LRESULT EditWindowProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

 private:
  void ApplyFilter(const WCHAR* filter, bool include);
  bool InSet(WCHAR character) const;

  DWORD m_adwCharSet[32];
  WNDPROC m_pfnPreviousProc = nullptr;
  HWND m_hEdit = nullptr;
  // Whether code units above U+00FF pass: true for sets built as "all but".
  bool m_fBeyondSetAllowed = true;
};
