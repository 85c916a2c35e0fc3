// CPhoneBookDlg's window: creation, the dialog procedure, the title and
// texts, the selection buttons, resizing, dropped files and closing.
#include "faxphonebook/app/CPhoneBookDlg.h"

#include <algorithm>
#include <string>

#include "faxphonebook/app/AboutDialog.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/UserRegistry.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Modules.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"
#include "platform/ui/controls/ToolTip.h"

namespace {

constexpr UINT kApplicationNameText = 3182;
constexpr UINT kTitleText = 1707;
constexpr UINT kReadOnlyTitleText = 2579;
constexpr UINT kCloseButtonText = 2995;
constexpr UINT kSearchBoxText = 4243;
constexpr UINT kAboutMenuText = 3712;
constexpr int kSearchLimit = 100;
constexpr SIZE kButtonSize{21, 22};
constexpr SIZE kImageBox{14, 13};
constexpr int kInitialWidth = 374;
constexpr int kInitialHeight = 288;
constexpr POINT kMinimumTrackSize{580, 362};
constexpr int kColumnMargin = 24;

// Row i of kPictureButtons belongs to m_buttons[i] in OnInitDialog and OnDrawItem, so the table's
// order and length must match that array.
struct PictureButton {
  WORD id;
  UINT normalBitmap;
  UINT disabledBitmap;
};

// The seven picture buttons, in the order of the dialog's button members.
constexpr PictureButton kPictureButtons[] = {
    {IDC_EDIT_ENTRY, IDB_EDIT_ENTRY, IDB_EDIT_ENTRY_DISABLED},
    {IDC_NEW_ENTRY, IDB_NEW_ENTRY, IDB_NEW_ENTRY_DISABLED},
    {IDC_NEW_GROUP, IDB_NEW_GROUP, IDB_NEW_GROUP_DISABLED},
    {IDC_DELETE, IDB_DELETE, IDB_DELETE_DISABLED},
    {IDC_FILE_COMMANDS, IDB_FILE_COMMANDS, IDB_FILE_COMMANDS_DISABLED},
    {IDC_HELP, IDB_HELP, IDB_HELP},
    {IDC_COPY_TO_SECOND_BOOK, IDB_COPY, IDB_COPY_DISABLED},
};

// One text serves twice: AddButtonTooltip shows it as the tip and SetControlTexts makes it the
// button's caption.
struct Tooltip {
  WORD id;
  UINT text;
};

// Tooltips (and captions) of the buttons, in the order they are made.
constexpr Tooltip kTooltips[] = {
    {IDC_EDIT_ENTRY, 391}, {IDC_NEW_ENTRY, 149},     {IDC_NEW_GROUP, 582},           {IDC_DELETE, 993},
    {IDC_HELP, 1312},      {IDC_FILE_COMMANDS, 3929}, {IDC_COPY_TO_SECOND_BOOK, 3469},
};

// The tooltip is owned by the dialog, so Windows destroys it with the dialog and no handle has to
// be kept.
HWND CreateTooltipWindow(HWND owner) {
  HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 nullptr, nullptr);
  SetWindowPos(tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return tooltip;
}

void AddButtonTooltip(HWND dialog, WORD buttonId, UINT textId) {
  HWND button = GetDlgItem(dialog, buttonId);
  if (button == nullptr) return;
  WCHAR text[260] = {};
  const CQString loaded = TextResourceLoader::LoadStringW(textId);
  // Cuts the text at 259 characters so that the last cell of the zeroed buffer stays the
  // terminator.
  const int length = std::min(loaded.GetLength(), 259);
  std::copy(loaded.GetString(), loaded.GetString() + length, text);
  HWND tooltip = CreateTooltipWindow(dialog);
  TOOLINFOW tool{};
  tool.cbSize = 72;
  // TTF_SUBCLASS lets the tooltip watch the button's mouse messages itself, so the message loop
  // need not relay them. Without TTF_IDISHWND, uId is a plain number and rect, in the button's
  // client coordinates, is the area that triggers the tip.
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = button;
  tool.uId = 1;
  tool.rect = RECT{1, 1, 25, 25};
  tool.hinst = GetModuleHandleW(nullptr);
  tool.lpszText = text;
  SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

RECT ChildRect(HWND dialog, int id) {
  RECT rect{};
  HWND child = GetDlgItem(dialog, id);
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

void MoveChild(HWND dialog, int id, int x, int y, int width, int height) {
  HWND child = GetDlgItem(dialog, id);
  // No repaint here: OnSize moves all the controls and then invalidates the dialog once.
  if (child != nullptr) MoveWindow(child, x, y, width, height, FALSE);
}

}  // namespace

// Only stores the options. m_bookPath holds the path to open until OnInitDialog takes it; the
// window, list and model come with Create.
CPhoneBookDlg::CPhoneBookDlg(const SkelboCommandLine& commandLine, const CQString& helpFormat)
    : m_bookPath(commandLine.bookPath),
      m_secondBookPath(commandLine.secondBookPath),
      m_helpFormat(helpFormat),
      m_noFileCommands(commandLine.noFileCommands ? 1 : 0),
      m_readOnlyRequest(commandLine.readOnlyRequest ? 1 : 0),
      m_rightToLeft(TextResourceLoader::IsRightToLeftLanguage() ? 1 : 0) {}

CPhoneBookDlg::~CPhoneBookDlg() {
  // DestroyWindow runs the WM_DESTROY handler at once, while the members still exist. That handler
  // deletes the model and clears the pointer, so the delete further down then does nothing.
  if (m_hDialog != nullptr && IsWindow(m_hDialog)) DestroyWindow(m_hDialog);
  if (m_mainList != nullptr) m_mainList->UnregisterObserver(this);
  delete m_model;
  delete m_mainList;
}

HWND CPhoneBookDlg::Create(HINSTANCE program, HWND frame) {
  m_program = program;
  m_hFrame = frame;
  const int templateId = m_rightToLeft != 0 ? IDD_MAIN_RTL : IDD_MAIN;
  // WM_INITDIALOG runs inside this call, so a book named on the command line is opened before it
  // returns. The window keeps the raw object pointer until WM_NCDESTROY.
  HWND dialog = CreateDialogParamW(program, MAKEINTRESOURCEW(templateId), frame, StaticDialogProc,
                                   reinterpret_cast<LPARAM>(this));
  if (dialog != nullptr) ShowWindow(dialog, SW_SHOW);
  return dialog;
}

INT_PTR CALLBACK CPhoneBookDlg::StaticDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(dialog, GWLP_USERDATA, lParam);
  auto* self = reinterpret_cast<CPhoneBookDlg*>(GetWindowLongPtrW(dialog, GWLP_USERDATA));
  // Messages that come before WM_INITDIALOG find no object and get default handling.
  if (self == nullptr) return FALSE;
  if (message == WM_NCDESTROY) {
    // The window goes: nothing may reach the object through it any more.
    SetWindowLongPtrW(dialog, GWLP_USERDATA, 0);
    self->m_hDialog = nullptr;
    return FALSE;
  }
  // Set on every message, so handlers can use m_hDialog during WM_INITDIALOG, before
  // CreateDialogParamW has returned the handle.
  self->m_hDialog = dialog;
  return self->DialogProc(dialog, message, wParam, lParam);
}

INT_PTR CPhoneBookDlg::DialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog();
      return TRUE;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off;
      // IDM_SYSTEM_ABOUT must therefore have them zero.
      if ((wParam & 0xFFF0) == IDM_SYSTEM_ABOUT) {
        ShowAbout();
        return TRUE;
      }
      return FALSE;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return TRUE;
    case WM_NOTIFY:
      if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == IDC_ENTRY_LIST) {
        OnListNotify(message, wParam, lParam);
        return TRUE;
      }
      return FALSE;
    case WM_DRAWITEM:
      OnDrawItem(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_GETMINMAXINFO:
      reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = kMinimumTrackSize;
      return TRUE;
    case WM_SIZE:
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_CLOSE:
      OnClose();
      return TRUE;
    // Covers a window that is destroyed without WM_CLOSE; after OnClose the pointer is already
    // null.
    case WM_DESTROY:
      delete m_model;
      m_model = nullptr;
      return FALSE;
    default:
      return FALSE;
  }
}

void CPhoneBookDlg::OnInitDialog() {
  HWND dialog = m_hDialog;
  SendDlgItemMessageW(dialog, IDC_SEARCH, EM_LIMITTEXT, kSearchLimit, 0);
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    BitmapButton& button = m_buttons[i];
    button.m_szButton = kButtonSize;
    button.m_szImageBox = kImageBox;
    button.SetBitmaps(kPictureButtons[i].normalBitmap, kPictureButtons[i].disabledBitmap);
    button.Attach(dialog, GetDlgItem(dialog, kPictureButtons[i].id));
  }
  const CQString aboutText = TextResourceLoader::LoadStringW(kAboutMenuText);
  if (!aboutText.IsEmpty()) {
    HMENU systemMenu = GetSystemMenu(dialog, FALSE);
    AppendMenuW(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(systemMenu, MF_STRING, IDM_SYSTEM_ABOUT, aboutText.GetString());
  }

  // The controls' places at the template's size: resizing keeps their
  // distances to the right and bottom edges.
  RECT client{};
  // Measured before the MoveWindow below, because a size change sends WM_SIZE at once and OnSize
  // needs the template's measurements as its base.
  GetClientRect(dialog, &client);
  m_templateClient = SIZE{client.right, client.bottom};
  for (WORD id : {IDC_SEARCH, IDC_ENTRY_LIST, IDC_EDIT_ENTRY, IDC_NEW_ENTRY, IDC_NEW_GROUP, IDC_DELETE,
                  IDC_COPY_TO_SECOND_BOOK, IDC_FILE_COMMANDS, IDC_HELP, IDC_CLOSE}) {
    m_templateRects.push_back({id, ChildRect(dialog, id)});
  }

  RECT window{};
  GetWindowRect(dialog, &window);
  MoveWindow(dialog, window.left, window.top, kInitialWidth, kInitialHeight, TRUE);

  // The list is made before the model that is attached to it; they are deleted in the reverse
  // order.
  m_mainList = new ListViewUIControl(IDC_ENTRY_LIST);
  m_mainList->Attach(dialog);
  m_mainList->RegisterObserver(this);
  m_model = new CPhonebook(dialog);
  m_model->AttachListView(m_mainList);
  LayOutColumns();

  for (const Tooltip& tooltip : kTooltips) AddButtonTooltip(dialog, tooltip.id, tooltip.text);

  m_buttonText = TextResourceLoader::LoadStringW(kCloseButtonText);
  SetDlgItemTextW(dialog, IDC_CLOSE, m_buttonText.GetString());
  SetControlTexts();

  if (!m_bookPath.IsEmpty()) {
    m_bookLocationKind = BOOK_LOCATION_LOCAL;
    // The path goes into a local and m_bookPath is emptied, so the command line's path does not
    // pass for an open book before OpenPhonebook has run.
    const CQString path = m_bookPath;
    m_bookPath = CQString();
    if (OpenPhonebook(path) && m_model != nullptr) {
      m_model->SortByColumn(0);
      m_mainList->ClearSelection();
    }
  } else {
    m_bookLocationKind = BOOK_LOCATION_NONE;
    // m_editable still has its initial 1 here, so these two are disabled directly and only
    // UpdateSelectionButtons follows; UpdateEditButtons would enable them again.
    EnableWindow(GetDlgItem(dialog, IDC_NEW_ENTRY), FALSE);
    EnableWindow(GetDlgItem(dialog, IDC_NEW_GROUP), FALSE);
  }
  UpdateSelectionButtons();
  BuildMenu();
  UpdateTitle();
}

void CPhoneBookDlg::UpdateTitle() {
  if (m_hDialog == nullptr) return;
  const bool readOnly = m_model == nullptr || m_model->Store().IsReadOnly();
  SetWindowTextW(m_hDialog, TextResourceLoader::LoadStringW(readOnly ? kReadOnlyTitleText : kTitleText).GetString());
}

void CPhoneBookDlg::SetControlTexts() {
  if (m_hDialog == nullptr) return;
  // Setting the search box's text can raise a change notification. While the flag is 0
  // OnSearchChanged ignores it, so the prompt is not used as a search.
  m_textsReady = 0;
  SetDlgItemTextW(m_hDialog, IDC_SEARCH, TextResourceLoader::LoadStringW(kSearchBoxText).GetString());
  for (const Tooltip& tooltip : kTooltips) {
    SetDlgItemTextW(m_hDialog, tooltip.id, TextResourceLoader::LoadStringW(tooltip.text).GetString());
  }
  m_textsReady = 1;
}

void CPhoneBookDlg::OnSearchChanged() {
  if (m_textsReady == 0 || m_model == nullptr || m_hDialog == nullptr) return;
  WCHAR text[kSearchLimit + 1] = {};
  GetDlgItemTextW(m_hDialog, IDC_SEARCH, text, kSearchLimit + 1);
  m_model->SetSearchText(CQString(text));
  // The model and the store both get the text before the refresh; the buttons come last because a
  // new list can change the selection.
  m_model->Store().SetSearchFilter(m_model->SearchText());
  m_model->Refresh(true);
  UpdateSelectionButtons();
}

int CPhoneBookDlg::SelectedCount() const {
  if (m_mainList == nullptr) return 0;
  return static_cast<int>(SendMessageW(m_mainList->GetListWindow(), LVM_GETSELECTEDCOUNT, 0, 0));
}

bool CPhoneBookDlg::IsBookOpen() const {
  return m_model != nullptr && !m_model->Store().BookPath().IsEmpty() && m_model->Store().IsBookOpen();
}

void CPhoneBookDlg::UpdateSelectionButtons() {
  if (m_hDialog == nullptr) return;
  const int selected = SelectedCount();
  // Edit needs exactly one row and Delete at least one, both with m_editable set; Copy needs only
  // a selection. With two rows selected in an editable, writable book, Edit is off, Delete is on,
  // and Copy is enabled but hidden.
  EnableWindow(GetDlgItem(m_hDialog, IDC_EDIT_ENTRY), selected == 1 && m_editable != 0);
  EnableWindow(GetDlgItem(m_hDialog, IDC_DELETE), selected >= 1 && m_editable != 0);
  HWND copy = GetDlgItem(m_hDialog, IDC_COPY_TO_SECOND_BOOK);
  EnableWindow(copy, selected >= 1);
  const bool readOnly = m_model == nullptr || m_model->Store().IsReadOnly();
  ShowWindow(copy, readOnly ? SW_SHOW : SW_HIDE);
}

void CPhoneBookDlg::UpdateEditButtons() {
  if (m_hDialog == nullptr) return;
  EnableWindow(GetDlgItem(m_hDialog, IDC_NEW_ENTRY), m_editable != 0);
  EnableWindow(GetDlgItem(m_hDialog, IDC_NEW_GROUP), m_editable != 0);
  UpdateSelectionButtons();
}

void CPhoneBookDlg::OnListNotify(UINT message, WPARAM wParam, LPARAM lParam) {
  UpdateSelectionButtons();
  if (m_mainList != nullptr) m_mainList->OnNotify(message, wParam, lParam);
}

void CPhoneBookDlg::OnDrawItem(const DRAWITEMSTRUCT* item) {
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (kPictureButtons[i].id != item->CtlID) continue;
    // UpdateSelectionButtons hides the copy button in a writable book, and nothing is drawn for it
    // here either.
    if (item->CtlID == IDC_COPY_TO_SECOND_BOOK && (m_model == nullptr || !m_model->Store().IsReadOnly())) return;
    m_buttons[i].Draw(item);
    return;
  }
}

void CPhoneBookDlg::LayOutColumns() {
  if (m_mainList == nullptr || m_hDialog == nullptr) return;
  const int columns = m_mainList->GetColumnCount();
  if (columns <= 0) return;
  RECT client{};
  GetClientRect(m_hDialog, &client);
  // The division drops the remainder: a client width of 580 and three columns give (580 - 24) / 3
  // = 185, with one pixel left over.
  const int width = (client.right - kColumnMargin) / columns;
  for (int column = 0; column < columns; ++column) {
    SendMessageW(m_mainList->GetListWindow(), LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width);
  }
}

void CPhoneBookDlg::OnSize(int width, int height) {
  if (m_hDialog == nullptr || m_templateRects.empty()) return;
  // Places are computed from the template's rectangles, not the current ones, so repeated resizing
  // adds up no error. Growing from 400 by 300 to 600 by 450 gives dx = 200 and dy = 150: the
  // search box gets 200 wider, the list 200 wider and 150 higher, Close moves by both, and the
  // other buttons move down 150.
  const int dx = width - m_templateClient.cx;
  const int dy = height - m_templateClient.cy;
  for (const auto& [id, rect] : m_templateRects) {
    const int w = rect.right - rect.left;
    const int h = rect.bottom - rect.top;
    if (id == IDC_SEARCH) {
      MoveChild(m_hDialog, id, rect.left, rect.top, w + dx, h);
    } else if (id == IDC_ENTRY_LIST) {
      MoveChild(m_hDialog, id, rect.left, rect.top, w + dx, h + dy);
    } else if (id == IDC_CLOSE) {
      MoveChild(m_hDialog, id, rect.left + dx, rect.top + dy, w, h);
    } else {
      MoveChild(m_hDialog, id, rect.left, rect.top + dy, w, h);
    }
  }
  LayOutColumns();
  if (m_mainList != nullptr) {
    HWND list = m_mainList->GetListWindow();
    // Keeps the first selected row in view after the list's height changed. The search gives -1
    // when nothing is selected, and row 0 is used then.
    const auto selected = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(selected >= 0 ? selected : 0), FALSE);
  }
  InvalidateRect(m_hDialog, nullptr, TRUE);
}

void CPhoneBookDlg::OnClose() {
  // Unregisters while the list still exists, then deletes the model before the list attached to
  // it. Both pointers are cleared because the calls below can still bring messages to this object.
  if (m_mainList != nullptr) m_mainList->UnregisterObserver(this);
  delete m_model;
  m_model = nullptr;
  delete m_mainList;
  m_mainList = nullptr;
  RECT window{};
  GetWindowRect(m_hDialog, &window);
  const CQString applicationName = TextResourceLoader::LoadStringW(kApplicationNameText);
  WriteUserRegistryDword(applicationName, u"InitSize_X", static_cast<DWORD>(window.right - window.left));
  WriteUserRegistryDword(applicationName, u"InitSize_Y", static_cast<DWORD>(window.bottom - window.top));
  // Posted, so the frame handles its WM_CLOSE only after this handler has returned to the message
  // loop, with the dialog gone.
  if (m_hFrame != nullptr) PostMessageW(m_hFrame, WM_CLOSE, 0, 0);
  DestroyWindow(m_hDialog);
}

void CPhoneBookDlg::OnDropFiles(HDROP drop) {
  // The index 0xFFFFFFFF asks for the number of files; a drop of several opens none.
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
    const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
    // The reported length leaves out the terminator, so the buffer gets one more character and is
    // cut back afterwards.
    std::u16string name(length + 1, u'\0');
    DragQueryFileW(drop, 0, name.data(), length + 1);
    name.resize(length);
    if (!name.empty()) OpenPhonebook(CQString(name.c_str()));
  }
  // Frees the drop's memory in every case, also when nothing was opened.
  DragFinish(drop);
}

void CPhoneBookDlg::ShowAbout() {
  if (m_hDialog != nullptr) ShowAboutDialog(m_hDialog, m_rightToLeft != 0);
}
