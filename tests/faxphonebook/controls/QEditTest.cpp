// The character-filter edit: the filter syntax, the whole-code-unit rule,
// typing, and the clean-up when the edit loses the focus.
#include "faxphonebook/controls/QEdit.h"
#include "tests/platform/ui/support/UiTestSupport.h"

namespace {

using namespace platform::ui::test;
using uitest::UiTest;

constexpr int kEditId = 1227;

// A dialog with one edit, as the entry dialog has them.
HWND MakeEditDialog() {
  static const DialogTemplate form{WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_SETFONT, 0, 0, 0, 120, 40, u"Entry",
                                   u"MS Shell Dlg", 8,
                                   {{kEditId, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 5, 5, 100, 12},
                                    {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP, 0, 5, 22, 40, 14}}};
  return CreateDialogIndirectParamW(nullptr, &form, nullptr,
                                    [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; },
                                    0);
}

// Which characters a filter lets through, for a table of probes.
struct FilterCase {
  const char16_t* filter;      // null: the full set
  const char16_t* excluded;    // characters taken out afterwards, or null
  const char16_t* allowed;
  const char16_t* refused;
};

class QEditTest : public UiTest {};

TEST_F(QEditTest, FilterStringsAndTheWholeCodeUnitRule) {
  const FilterCase cases[] = {
      // Ranges, escapes and a leading hyphen.
      {u"0-9", nullptr, u"0123456789", u"a-/:"},
      {u"\\--/", nullptr, u"-./", u",0\\"},
      {u"-abc", nullptr, u"-abc", u"d"},
      {u"ab\\", nullptr, u"ab", u"\\"},  // a trailing backslash ends the string
      {u"a\\\\b", nullptr, u"a\\b", u"c"},
      // Lists of allowed characters refuse everything above U+00FF: U+0630's
      // low byte is "0", which must not let it into a fax number.
      {u"0-9", nullptr, u"", u"\u0630\u017C\u015B"},
      // "All but" sets let letters above U+00FF in: U+017C's low byte is "|"
      // and U+015B's is "[", yet both are letters of a name.
      {nullptr, u"|[]", u"\u017C\u015B\u0630abc", u"|[]"},
      {nullptr, u"|", u"[]\u017C", u"|"},
      // Control characters are judged by their full value.
      {u"0-9", nullptr, u"\x08\x03\x18\x1A", u"\x16"},
      {nullptr, nullptr, u"\x08\u0116", u"\x16"},
  };
  for (const FilterCase& c : cases) {
    HWND dialog = MakeEditDialog();
    QEdit edit;
    ASSERT_TRUE(edit.Attach(dialog, kEditId, reinterpret_cast<const WCHAR*>(c.filter)));
    if (c.excluded != nullptr) edit.ExcludeCharacters(reinterpret_cast<const WCHAR*>(c.excluded));
    for (const char16_t* p = c.allowed; *p != 0; ++p) {
      EXPECT_TRUE(edit.IsCharAllowed(*p)) << "filter case #" << (&c - cases) << " allows U+" << std::hex << int(*p);
    }
    for (const char16_t* p = c.refused; *p != 0; ++p) {
      EXPECT_FALSE(edit.IsCharAllowed(*p)) << "filter case #" << (&c - cases) << " refuses U+" << std::hex << int(*p);
    }
    DestroyWindow(dialog);
  }
}

TEST_F(QEditTest, RefusedCharactersAreEatenWithABeep) {
  HWND dialog = MakeEditDialog();
  QEdit edit;
  ASSERT_TRUE(edit.Attach(dialog, kEditId, reinterpret_cast<const WCHAR*>(u"0-9")));
  HWND window = GetDlgItem(dialog, kEditId);
  TypeText(window, u"1a2\u01303");
  WCHAR text[32] = {};
  GetWindowTextW(window, text, 32);
  EXPECT_EQ(std::u16string(text), u"123");
  EXPECT_EQ(TakeBeeps().size(), 2u);
  TypeText(window, u"\b");
  GetWindowTextW(window, text, 32);
  EXPECT_EQ(std::u16string(text), u"12") << "Backspace passes the filter";
  TypeText(window, u"\x16");  // Ctrl+V is refused even though it would paste
  EXPECT_EQ(TakeBeeps().size(), 1u);
  DestroyWindow(dialog);
}

TEST_F(QEditTest, PastedTextIsCleanedWhenTheEditLosesTheFocusWithOneBeep) {
  HWND dialog = MakeEditDialog();
  QEdit edit;
  ASSERT_TRUE(edit.Attach(dialog, kEditId, reinterpret_cast<const WCHAR*>(u"0-9")));
  HWND window = GetDlgItem(dialog, kEditId);
  SetFocus(window);
  PasteText(window, u"0a1b2");
  WCHAR text[32] = {};
  GetWindowTextW(window, text, 32);
  EXPECT_EQ(std::u16string(text), u"0a1b2") << "the mouse's paste is not filtered at once";
  TakeBeeps();
  SetFocus(GetDlgItem(dialog, IDOK));
  GetWindowTextW(window, text, 32);
  EXPECT_EQ(std::u16string(text), u"012");
  EXPECT_EQ(TakeBeeps().size(), 1u);
  SetFocus(window);
  SetFocus(GetDlgItem(dialog, IDOK));
  EXPECT_TRUE(TakeBeeps().empty()) << "clean text loses nothing and makes no sound";
  DestroyWindow(dialog);
}

TEST_F(QEditTest, AttachingToAMissingControlFiltersNothing) {
  HWND dialog = MakeEditDialog();
  {
    QEdit edit;
    EXPECT_FALSE(edit.Attach(dialog, 4711, reinterpret_cast<const WCHAR*>(u"0-9")));
    TypeText(GetDlgItem(dialog, kEditId), u"abc");
    EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, kEditId)), 3);
  }
  {
    // The destructor gives the edit its own procedure back.
    QEdit edit;
    ASSERT_TRUE(edit.Attach(dialog, kEditId, reinterpret_cast<const WCHAR*>(u"x")));
  }
  TypeText(GetDlgItem(dialog, kEditId), u"yz");
  EXPECT_EQ(GetWindowTextLengthW(GetDlgItem(dialog, kEditId)), 5);
  DestroyWindow(dialog);
}

}  // namespace
