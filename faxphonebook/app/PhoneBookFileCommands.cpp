// CPhoneBookDlg's file commands: New, Open, Save As, and OpenPhonebook, the
// one road by which a book becomes the open book (with the offer to convert
// a book of the older format).
#include <vector>

#include "faxphonebook/app/ActivityDialog.h"
#include "faxphonebook/app/CPhoneBookDlg.h"
#include "faxphonebook/app/ConvertPhonebookDlg.h"
#include "faxphonebook/controls/UIFileSelectionDialog.h"
#include "faxphonebook/files/BookConversion.h"
#include "faxphonebook/files/BookFiles.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ErrorMessages.h"
#include "platform/FileSystem.h"
#include "platform/WinError.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kNewTitleText = 522;
constexpr UINT kOpenTitleText = 515;
constexpr UINT kSaveAsTitleText = 4344;
constexpr UINT kBooksFilterText = 4620;
constexpr UINT kAllFilesFilterText = 3682;
constexpr UINT kConvertCaptionText = 3808;
constexpr UINT kReadOnlyFileText = 1004;
constexpr UINT kReplaceFileText = 938;
constexpr UINT kConvertingTitleText = 1692;
constexpr UINT kConversionFailedText = 3809;
constexpr DWORD kNewFlags = 34822;   // overwrite prompt, hide read-only, path must exist, no read-only return
constexpr DWORD kOpenFlags = 6148;   // hide read-only, path must exist, file must exist
constexpr DWORD kSaveAsFlags = 34822;

// True for a folder too. A path whose attributes cannot be read for whatever reason counts as
// missing.
bool Exists(const CQString& path) { return GetFileAttributesW(path.GetString()) != INVALID_FILE_ATTRIBUTES; }

bool IsReadOnlyFile(const CQString& path) {
  const DWORD attributes = GetFileAttributesW(path.GetString());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

UIFileSelectionDialog BookDialog(int save, const CQString& extension, DWORD flags, const ByteBuffer& filter,
                                 HWND owner, UINT title) {
  UIFileSelectionDialog dialog(save, extension, CQString(), flags, filter, owner);
  dialog.SetTitle(TextResourceLoader::LoadStringW(title));
  return dialog;
}

}  // namespace

// Presets the store's flags before a book is opened, since they may still describe the previous
// one. OpenPhonebook reads IsLargeBook after the open to learn which format it has.
void CPhoneBookDlg::SetDefaultFlags() {
  if (m_model == nullptr) return;
  m_model->Store().SetWideForm(true);
  m_model->Store().SetLargeBook(true);
}

// A book is editable only if it is open, its store is not read-only and its location is not
// shared. The location kind is read here, so m_bookLocationKind must be set before the call.
void CPhoneBookDlg::RecomputeEditable() {
  const bool writable = m_model != nullptr && IsBookOpen() && !m_model->Store().IsReadOnly();
  const bool shared = m_bookLocationKind == BOOK_LOCATION_SHARED;
  m_editable = writable && !shared ? 1 : 0;
  UpdateEditButtons();
}

// The way back when a switch to another book fails: the model is closed by then, so the previous
// book is opened again in its previous read-only mode. An empty path means that no book was open
// before, and nothing happens. If this open fails too, m_bookPath keeps its value.
void CPhoneBookDlg::ReopenBook(const CQString& path, bool readOnly) {
  if (m_model == nullptr || path.IsEmpty()) return;
  SetDefaultFlags();
  if (m_model->Store().Open(path, 0, readOnly ? 1 : 0)) {
    m_model->Refresh(true);
    m_bookPath = path;
  }
}

// Creates a book at the chosen path and makes it the open one; if that fails, the previous book
// comes back through ReopenBook.
void CPhoneBookDlg::OnFileNew() {
  if (m_noFileCommands != 0 || m_editable == 0 || m_model == nullptr) return;
  UIFileSelectionDialog dialog =
      BookDialog(0, u".qpb2", kNewFlags,
                 UIFileSelectionDialog::BuildFilterList({kBooksFilterText, kAllFilesFilterText},
                                                        {u"*.qpb2;*.qpb; *.pb", u"*.*"}),
                 m_hDialog, kNewTitleText);
  DWORD error = 0;
  if (!dialog.Show(error) || m_model == nullptr) return;
  // Both values are saved before the model is closed, because the way back needs them.
  const CQString previous = m_bookPath;
  const bool previousReadOnly = m_openedReadOnly != 0;
  m_model->Close();
  PhonebookDB& store = m_model->Store();
  const CQString chosen = dialog.GetFileName();
  // The library is loaded first, and the tables are asked about only if that succeeded; either the
  // wide or the narrow table is enough.
  const bool bound = store.LoadLibrary() && (store.IsWideTableBound() || store.IsNarrowTableBound());
  if (!chosen.IsEmpty() && bound && store.Create(chosen)) {
    m_bookPath = chosen;
    m_openedReadOnly = 0;
    // A new book starts without a search. The text is cleared in the model and handed to the store
    // before the refresh, so the list is not filled by the search made in the previous book.
    m_model->SetSearchText(CQString());
    store.SetSearchFilter(m_model->SearchText());
    m_model->Refresh(true);
  } else {
    ReopenBook(previous, previousReadOnly);
  }
  BuildMenu();
  SetControlTexts();
  UpdateTitle();
  m_bookLocationKind = BOOK_LOCATION_LOCAL;
  RecomputeEditable();
}

bool CPhoneBookDlg::OnFileOpen() {
  if (m_noFileCommands != 0) return false;
  UIFileSelectionDialog dialog =
      BookDialog(0, u".qpb2", kOpenFlags,
                 UIFileSelectionDialog::BuildFilterList({kBooksFilterText, kAllFilesFilterText},
                                                        {u"*.qpb2; *.qpb; *.pb", u"*.*"}),
                 m_hDialog, kOpenTitleText);
  DWORD error = 0;
  if (!dialog.Show(error)) return false;
  return OpenPhonebook(dialog.GetFileName());
}

// Closes the current book, tries the new one, and then either takes over its path, read-only mode
// and location or goes back to the previous book. An empty path is no failure: the current book
// stays and the result is true. Without a model a path that is not empty gives false.
bool CPhoneBookDlg::OpenPhonebook(const CQString& path) {
  if (path.IsEmpty() || m_model == nullptr) {
    BuildMenu();
    UpdateTitle();
    return path.IsEmpty();
  }
  const CQString previous = m_bookPath;
  const bool previousReadOnly = m_openedReadOnly != 0;
  const BYTE previousKind = static_cast<BYTE>(m_bookLocationKind);
  m_model->Close();
  SetDefaultFlags();
  PhonebookDB& store = m_model->Store();
  const bool readOnly = m_readOnlyRequest != 0;
  bool opened = store.Open(path, 0, readOnly ? 1 : 0);
  CQString openedPath = path;
  // Conversion is offered only for an older-format book opened for writing, and only while no file
  // exists at the new-format path. In other cases the book just opened stays in use as it is.
  if (opened && !store.IsLargeBook() && !readOnly) {
    const CQString newPath = NewFormatPath(path);
    if (!Exists(newPath)) {
      auto question = std::make_unique<CConvertPhonebookDlg>(m_model, m_hDialog, m_helpFormat);
      const bool agreed = question->Show(m_rightToLeft != 0) == IDYES;
      question.reset();
      if (m_model == nullptr) return false;  // the window closed meanwhile
      if (agreed) {
        // The path was free before the question, but a file can appear there while the dialog is
        // open. OfferConversion therefore looks again, which is how Declined can still come about.
        switch (OfferConversion(path, NewFormatPath(path))) {
          case ConversionOutcome::Converted:
            openedPath = NewFormatPath(path);
            break;
          case ConversionOutcome::Declined:
            // The existing new-format file stays; the old book opens as it is.
            SetDefaultFlags();
            opened = store.Open(path, 0, 0);
            break;
          case ConversionOutcome::Failed:
            // OfferConversion has closed the store, so the common way back below applies. It
            // reopens the book that was open before this call, not the older-format book just
            // chosen.
            opened = false;
            break;
        }
      }
    }
  }
  if (!opened) {
    m_bookLocationKind = previousKind;
    ReopenBook(previous, previousReadOnly);
    RecomputeEditable();
    BuildMenu();
    UpdateTitle();
    return false;
  }
  m_model->Refresh(true);
  m_bookPath = openedPath;
  m_openedReadOnly = readOnly ? 1 : 0;
  // Judged by openedPath, which after a conversion names the new file rather than the path passed
  // in.
  m_bookLocationKind = IsSharedBook(openedPath, readOnly, m_networkCheck) ? BOOK_LOCATION_SHARED : BOOK_LOCATION_LOCAL;
  RecomputeEditable();
  BuildMenu();
  UpdateTitle();
  return true;
}

// False means that the existing file is kept. A read-only file is only reported, with no choice
// offered; for another file only OK agrees to the replacement.
bool CPhoneBookDlg::ConfirmReplacingNewBook(const CQString& newPath) {
  const CQString caption = TextResourceLoader::LoadStringW(kConvertCaptionText);
  if (IsReadOnlyFile(newPath)) {
    MessageBoxW(nullptr, TextResourceLoader::LoadStringW(kReadOnlyFileText).GetString(), caption.GetString(),
                MB_OK | (m_rightToLeft != 0 ? MB_RTLREADING : 0));
    return false;
  }
  // An OK keeps the file until the new book replaces it whole.
  return MessageBoxW(nullptr, TextResourceLoader::LoadStringW(kReplaceFileText).GetString(), caption.GetString(),
                     MB_OKCANCEL | (m_rightToLeft != 0 ? MB_RTLREADING : 0)) == IDOK;
}

void CPhoneBookDlg::ShowConversionFailure() {
  MessageBoxW(m_hDialog, TextResourceLoader::LoadStringW(kConversionFailedText).GetString(),
              TextResourceLoader::LoadStringW(kConvertCaptionText).GetString(),
              MB_OK | MB_ICONEXCLAMATION | (m_rightToLeft != 0 ? MB_RTLREADING : 0));
}

// Checks, converts and opens the new book, with one result flag that skips the remaining steps
// after the first failure. The activity window is closed on each way out, before a failure message
// appears. On Converted the store holds the new book open. The caller must make sure that m_model
// is not null.
CPhoneBookDlg::ConversionOutcome CPhoneBookDlg::OfferConversion(const CQString& oldPath, const CQString& newPath) {
  PhonebookDB& store = m_model->Store();
  ActivityDialog activity;
  activity.owner = m_hDialog;
  ActivityDialog::Start(activity, TextResourceLoader::LoadStringW(kConvertingTitleText), CQString());
  bool result = CanConvertBook(store, oldPath);
  if (result && Exists(newPath) && !ConfirmReplacingNewBook(newPath)) {
    ActivityDialog::Close(activity);
    return ConversionOutcome::Declined;
  }
  if (result) result = ConvertBook(store, oldPath, newPath);
  if (result) {
    SetDefaultFlags();
    result = store.Open(newPath, 0, 0);
  }
  ActivityDialog::Close(activity);
  if (!result) {
    // Leaves the store closed, so the caller's way back starts from a known state whichever step
    // failed.
    store.Close();
    ShowConversionFailure();
    return ConversionOutcome::Failed;
  }
  return ConversionOutcome::Converted;
}

void CPhoneBookDlg::OnFileSaveAs() {
  if (m_noFileCommands != 0 || m_model == nullptr || m_bookPath.IsEmpty() || !m_model->Store().IsBookOpen()) return;
  PhonebookDB& store = m_model->Store();
  // The book is copied, not converted, so the offered type follows its present form: narrow gives
  // "*.pb", wide and large "*.qpb2", other wide books "*.qpb". Mid(1) drops the star, which turns
  // "*.qpb2" into the extension ".qpb2".
  const CQString pattern = !store.IsWideForm() ? u"*.pb" : store.IsLargeBook() ? u"*.qpb2" : u"*.qpb";
  const CQString extension = pattern.Mid(1);
  UIFileSelectionDialog dialog = BookDialog(1, extension, kSaveAsFlags, UIFileSelectionDialog::BuildFilter(pattern),
                                            m_hDialog, kSaveAsTitleText);
  DWORD error = 0;
  if (!dialog.Show(error) || m_model == nullptr) return;
  const CQString previous = m_bookPath;
  const bool previousReadOnly = m_openedReadOnly != 0;
  const CQString chosen = dialog.GetFileName();
  // The copy is made from file to file, so the book is closed first; afterwards either the copy or
  // the previous book is opened.
  m_model->Close();
  if (CopyBookFile(previous, chosen)) {
    m_bookPath = chosen;
    m_openedReadOnly = 0;
    SetDefaultFlags();
    if (store.Open(chosen, 0, 0)) m_model->Refresh(true);
    m_bookLocationKind = IsSharedBook(chosen, false, m_networkCheck) ? BOOK_LOCATION_SHARED : BOOK_LOCATION_LOCAL;
    RecomputeEditable();
    BuildMenu();
    UpdateTitle();
    return;
  }
  WCHAR text[512] = {};
  // The error is read before ReopenBook, whose own calls could replace it. Ignoring inserts is
  // needed because system messages may contain placeholders such as %1 and no arguments are passed
  // for them.
  FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(),
                 MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 512, nullptr);
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBoxW(m_hDialog, text, nullptr, MB_ICONEXCLAMATION | (m_rightToLeft != 0 ? MB_RTLREADING : 0));
  ReopenBook(previous, previousReadOnly);
  RecomputeEditable();
  BuildMenu();
  UpdateTitle();
}
