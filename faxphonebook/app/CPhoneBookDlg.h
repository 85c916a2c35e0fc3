// CPhoneBookDlg: the main window of the phonebook utility, a modeless
// dialog (template 103) that shows one book (CPhonebook) in a list with a
// search box above it and a row of picture buttons below.
//
// The window code is in CPhoneBookDlg.cpp, the commands (command table,
// enable rules, pop-up menu, entry handlers, help) in
// PhoneBookCommands.cpp, the file commands (New, Open, Save As, opening a
// book and converting an old one) in PhoneBookFileCommands.cpp.
//
// Lifetime: WM_CLOSE unregisters the dialog from the list control, deletes
// the model and the list control and clears both pointers (every handler
// checks them), writes the window size and destroys the window with
// DestroyWindow; WM_NCDESTROY clears the window's user data, so no message
// reaches a deleted object. Used from the user-interface thread only.
#pragma once

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "faxphonebook/app/CommandRules.h"
#include "faxphonebook/app/SkelboCommandLine.h"
#include "faxphonebook/controls/BitmapButton.h"
#include "faxphonebook/controls/ListViewUIControl.h"
#include "faxphonebook/controls/Observer.h"
#include "faxphonebook/files/SharedBook.h"
#include "faxphonebook/model/CPhonebook.h"
#include "outside/Brannel/CQString.h"
#include "platform/ui/UiTypes.h"

// Book-location kinds (read by the entry dialog).
constexpr int BOOK_LOCATION_NONE = 0;
constexpr int BOOK_LOCATION_LOCAL = 1;
constexpr int BOOK_LOCATION_SHARED = 2;

class CPhoneBookDlg : public Observer {
 public:
  // The options of the command line and the help-path format (from "-h" or
  // the registry).
  CPhoneBookDlg(const SkelboCommandLine& commandLine, const CQString& helpFormat);
  ~CPhoneBookDlg() override;
  CPhoneBookDlg(const CPhoneBookDlg&) = delete;
  CPhoneBookDlg& operator=(const CPhoneBookDlg&) = delete;

  // Creates the modeless dialog from the program's template 103 (32796 for
  // a right-to-left language), owned by the frame window, and shows it.
  HWND Create(HINSTANCE program, HWND frame);

  static INT_PTR CALLBACK StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void Update(int subjectId) override;

  void UpdateTitle();
  void SetControlTexts();

  // Commands (PhoneBookCommands.cpp).
  void OnCommand(WORD id, WORD code);
  CommandStates CurrentCommandStates();
  void BuildMenu();
  void OnToolsMenu();
  void OnEdit();
  void OnDelete();
  void OnNewEntry();
  void OnNewGroup();
  void OnImport();
  void OnExport();
  void ShowHelp();

  // File commands (PhoneBookFileCommands.cpp).
  void OnFileNew();
  bool OnFileOpen();
  bool OpenPhonebook(const CQString& path);
  void OnFileSaveAs();

  HWND Window() const { return m_hDialog; }
  CPhonebook* Model() const { return m_model; }
  ListViewUIControl* MainList() const { return m_mainList; }
  int BookLocationKind() const { return m_bookLocationKind; }
  bool IsEditable() const { return m_editable != 0; }
  const CQString& BookPath() const { return m_bookPath; }
  const CQString& HelpFormat() const { return m_helpFormat; }
  // The check that finds books on network file systems (tests replace it).
  void SetNetworkCheck(NetworkFileSystemCheck check) { m_networkCheck = check; }

 private:
  void OnInitDialog();
  void OnSearchChanged();
  void OnListNotify(UINT message, WPARAM wParam, LPARAM lParam);
  void OnDrawItem(const DRAWITEMSTRUCT* item);
  void OnSize(int width, int height);
  // Every column of the list gets (client width - 24) / columns.
  void LayOutColumns();
  void OnClose();
  void OnDropFiles(HDROP drop);
  void ShowAbout();
  // The edit, delete and copy buttons by the selection; New entry and New
  // group by the editable flag; the copy button shows only while the book
  // is read-only (it is hidden, not destroyed, so it comes back).
  void UpdateSelectionButtons();
  void UpdateEditButtons();
  int SelectedCount() const;
  bool IsBookOpen() const;
  void SetDefaultFlags();
  // Opens a book read-write again after a failed command and lists it; the
  // editable flag and the buttons follow.
  void ReopenBook(const CQString& path, bool readOnly);
  // Editable := the store is writable and the book is not shared.
  void RecomputeEditable();
  // The conversion of an old book opened by OpenPhonebook, after the user
  // agreed: an existing new-format file (read-only: refused; else the user
  // may decline replacing it), then the copy; a failure shows one message.
  // Converted leaves the new book open, Declined and Failed none.
  enum class ConversionOutcome { Converted, Declined, Failed };
  ConversionOutcome OfferConversion(const CQString& oldPath, const CQString& newPath);
  bool ConfirmReplacingNewBook(const CQString& newPath);
  void ShowConversionFailure();

  HWND m_hDialog = nullptr;
  HWND m_hFrame = nullptr;
  HINSTANCE m_program = nullptr;
  CQString m_buttonText;
  int m_bookLocationKind = BOOK_LOCATION_NONE;
  CPhonebook* m_model = nullptr;
  ListViewUIControl* m_mainList = nullptr;
  CQString m_bookPath;
  CQString m_secondBookPath;
  CQString m_helpFormat;
  BYTE m_noFileCommands = 0;
  BYTE m_readOnlyRequest = 0;
  BYTE m_textsReady = 1;
  BYTE m_editable = 1;
  BYTE m_rightToLeft = 0;
  // Whether the open book was opened read-only (kept to reopen it so).
  BYTE m_openedReadOnly = 0;
  std::array<BitmapButton, 7> m_buttons;
  // The client size and the controls' rectangles of the template, from
  // which resizing places the controls.
  SIZE m_templateClient{};
  std::vector<std::pair<WORD, RECT>> m_templateRects;
  NetworkFileSystemCheck m_networkCheck = IsOnNetworkFileSystem;
};
