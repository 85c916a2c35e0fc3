// A fixture for the tests of the phonebook's main window: the store's
// fixture (temporary machine directory, the real store library beside the
// program, the modal script), the program's dialogs and pictures, texts with
// recognisable wording, and a recorder in place of the opener of
// ShellExecuteW. Start makes the main dialog as the program does.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "faxphonebook/app/CPhoneBookDlg.h"
#include "platform/ui/ShellExecute.h"
#include "tests/faxphonebook/store/StoreFixture.h"
#include "tests/support/ScopedEnvironment.h"

namespace apptest {

inline constexpr char16_t kTitle[] = u"Phonebook";
inline constexpr char16_t kReadOnlyTitle[] = u"Phonebook (read-only)";
inline constexpr char16_t kConversionFailed[] = u"Conversion failed";
inline constexpr char16_t kReadOnlyFile[] = u"The file is read-only";
inline constexpr char16_t kReplaceFile[] = u"Replace the file?";
inline constexpr char16_t kNoInternet[] = u"No internet";

// A network check that finds every book on a network file system, and one
// that finds none.
bool OnNetwork(const CQString& path);
bool NotOnNetwork(const CQString& path);

class MainWindowFixture : public storetest::StoreFixture {
 protected:
  MainWindowFixture();
  ~MainWindowFixture() override;

  // Makes and shows the main dialog from the arguments (after the program's
  // name), as the program does; the network check is given before any book
  // opens.
  CPhoneBookDlg& Start(const std::vector<std::string>& arguments, const CQString& helpFormat = CQString(),
                       NetworkFileSystemCheck check = NotOnNetwork);
  // Closes it as the Close button does.
  void CloseWindow();

  HWND Window() const { return main->Window(); }
  HWND Control(int id) const;
  bool Enabled(int id) const;
  bool Visible(int id) const;
  std::u16string Title() const;
  // The texts of a column of the list, top to bottom.
  std::vector<std::u16string> Column(int column) const;
  // Selects the items (the first without modifiers, the others with Ctrl).
  void Select(const std::vector<int>& items);
  // Presses an accelerator key as the program's loop sees it.
  void PressAccelerator(int virtualKey, bool control);
  // Books in the "books" folder, named as the test names them.
  std::u16string BookPath(const std::string& name) const { return machine.WindowsPath("books/" + name); }

  testsupport::ScopedEnvironment environment{"MIVREL_INTERNET_ACCESS", nullptr};
  std::vector<std::u16string> opened;  // what ShellExecuteW was given
  platform::ui::ScopedShellOpener opener{[this](const std::u16string& target) {
    opened.push_back(target);
    return true;
  }};
  HACCEL accelerators = nullptr;
  std::unique_ptr<CPhoneBookDlg> main;
};

}  // namespace apptest
