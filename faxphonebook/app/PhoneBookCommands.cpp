// CPhoneBookDlg's commands: the command table that buttons, accelerator
// keys and menus share, the enable rules, the pop-up menu of the file
// button, the entry handlers and the online help.
#include <vector>

#include "faxphonebook/app/CPhoneBookDlg.h"
#include "faxphonebook/app/HelpOpener.h"
#include "faxphonebook/app/PhoneBookCommandIds.h"
#include "faxphonebook/app/StandInDialogs.h"
#include "faxphonebook/store/StoreTexts.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Edit.h"
#include "platform/ui/controls/ListView.h"

namespace {

constexpr UINT kFileMenuText = 1413;
constexpr UINT kEditMenuText = 1272;
constexpr UINT kHelpMenuText = 1970;
constexpr UINT kBookFullText = 4324;
constexpr UINT kBookFullCaptionText = 3605;
constexpr const char16_t* kHelpTopic = u"wi_fax_phonebook";

// One line of a menu. With a command of 0 AppendItems adds a separator and does not load the text.
struct MenuItem {
  WORD command;
  UINT text;  // 0: a separator
};

constexpr MenuItem kFileItems[] = {{IDM_FILE_NEW, 2870},    {IDM_FILE_OPEN, 1968}, {IDM_FILE_SAVE_AS, 602},
                                   {IDM_FILE_IMPORT, 2601}, {IDM_FILE_EXPORT, 2416}, {0, 0},
                                   {IDM_FILE_EXIT, 20}};
constexpr MenuItem kEditItems[] = {
    {IDM_EDIT_EDIT, 401}, {IDM_EDIT_DELETE, 1975}, {IDM_EDIT_NEW_ENTRY, 3507}, {IDM_EDIT_NEW_GROUP, 3040}};
constexpr MenuItem kHelpItems[] = {{IDM_HELP_HELP, 2596}, {IDM_HELP_ABOUT, 1887}};
// The pop-up of the file button: the File items without the separator and
// Exit.
constexpr int kPopupItems = 5;

// Maps a menu command to its flag. Only menu identifiers are known here; a button identifier such
// as IDC_DELETE would reach the default and count as enabled.
bool IsEnabled(const CommandStates& states, WORD command) {
  switch (command) {
    case IDM_FILE_NEW: return states.newBook;
    case IDM_FILE_OPEN: return states.open;
    case IDM_FILE_SAVE_AS: return states.saveAs;
    case IDM_FILE_IMPORT: return states.import;
    case IDM_FILE_EXPORT: return states.exportBook;
    case IDM_EDIT_EDIT: return states.edit;
    case IDM_EDIT_DELETE: return states.deleteEntries;
    case IDM_EDIT_NEW_ENTRY: return states.newEntry;
    case IDM_EDIT_NEW_GROUP: return states.newGroup;
    case IDM_HELP_HELP: return states.help;
    default: return true;  // Exit, About
  }
}

// Adds the first count items, so a caller can show just the start of a table. OnToolsMenu passes 5
// for the 7 File items and so stops before the separator and Exit; a command added for that pop-up
// must stand before the separator, and kPopupItems must grow with it.
void AppendItems(HMENU menu, const MenuItem* items, int count, const CommandStates& states) {
  for (int i = 0; i < count; ++i) {
    if (items[i].command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT flags = MF_STRING | (IsEnabled(states, items[i].command) ? MF_ENABLED : MF_GRAYED | MF_DISABLED);
    AppendMenuW(menu, flags, items[i].command, TextResourceLoader::LoadStringW(items[i].text).GetString());
  }
}

// Builds a drop-down menu and hangs it on the bar. With MF_POPUP the identifier argument carries
// the submenu's handle, and the bar then owns the submenu, so it is not destroyed here; DeleteMenu
// in BuildMenu destroys it together with its item.
template <std::size_t N>
void AppendPopup(HMENU bar, UINT text, const MenuItem (&items)[N], const CommandStates& states) {
  HMENU popup = CreatePopupMenu();
  AppendItems(popup, items, static_cast<int>(N), states);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), TextResourceLoader::LoadStringW(text).GetString());
}

// Whether the window's menu bar (when it has one) shows the command grayed.
bool IsGrayedInMenuBar(HWND window, WORD command) {
  // A window without a menu bar grays nothing, so handlers that use this test go ahead there.
  HMENU bar = window != nullptr ? GetMenu(window) : nullptr;
  if (bar == nullptr) return false;
  // GetMenuState answers -1 when the bar does not hold the command. All bits are then set,
  // MF_GRAYED too, so this value must be ruled out before the bit is tested.
  const UINT state = GetMenuState(bar, command, MF_BYCOMMAND);
  return state != static_cast<UINT>(-1) && (state & MF_GRAYED) != 0;
}

// A missing list counts as 0 items, so ActiveList() can be passed without a null test.
int ItemCount(ListViewUIControl* list) {
  return list != nullptr ? static_cast<int>(SendMessageW(list->GetListWindow(), LVM_GETITEMCOUNT, 0, 0)) : 0;
}

}  // namespace

// Buttons, keys and menu items meet here by identifier. Whether the command is enabled is not
// tested at this point; such a test is left to the handler, so a new handler must bring its own.
void CPhoneBookDlg::OnCommand(WORD id, WORD code) {
  switch (id) {
    case IDC_SEARCH:
      // An edit control also reports events such as gaining the focus through WM_COMMAND; only a
      // changed text starts a search.
      if (code == EN_CHANGE) OnSearchChanged();
      break;
    case IDM_FILE_NEW: OnFileNew(); break;
    case IDM_FILE_OPEN: OnFileOpen(); break;
    case IDM_FILE_SAVE_AS: OnFileSaveAs(); break;
    case IDM_FILE_IMPORT: OnImport(); break;
    case IDM_FILE_EXPORT: OnExport(); break;
    case IDM_FILE_EXIT:
    case IDC_CLOSE:
      // Exit and the Close button go through WM_CLOSE, so they take the same way out as the close
      // box of the title bar.
      if (m_hDialog != nullptr) SendMessageW(m_hDialog, WM_CLOSE, 0, 0);
      break;
    case IDM_EDIT_EDIT:
    case IDC_EDIT_ENTRY: OnEdit(); break;
    case IDM_EDIT_DELETE:
    case IDC_DELETE: OnDelete(); break;
    case IDM_EDIT_NEW_ENTRY:
    case IDC_NEW_ENTRY: OnNewEntry(); break;
    case IDM_EDIT_NEW_GROUP:
    case IDC_NEW_GROUP: OnNewGroup(); break;
    case IDM_HELP_HELP:
    case IDC_HELP: ShowHelp(); break;
    case IDM_HELP_ABOUT: ShowAbout(); break;
    case IDC_FILE_COMMANDS: OnToolsMenu(); break;
    case IDC_COPY_TO_SECOND_BOOK:
      if (m_model != nullptr) {
        m_model->CopySelectedTo(m_bookPath, m_secondBookPath);
        UpdateSelectionButtons();
      }
      break;
    default: break;
  }
}

// Gathers the context anew on each call, so a menu built from it is right only until the next
// change and has to be rebuilt then. Without a model or an active list the counts are 0, which
// disables export, edit and delete.
CommandStates CPhoneBookDlg::CurrentCommandStates() {
  CommandContext context;
  context.noFileCommands = m_noFileCommands != 0;
  context.editable = m_editable != 0;
  context.bookOpen = IsBookOpen();
  context.selectedItems = m_model != nullptr && m_model->ActiveList() != nullptr
                              ? static_cast<int>(SendMessageW(m_model->ActiveList()->GetListWindow(),
                                                              LVM_GETSELECTEDCOUNT, 0, 0))
                              : 0;
  context.listItems = m_model != nullptr ? ItemCount(m_model->ActiveList()) : 0;
  context.helpBlank = m_helpFormat.IsBlank();
  return ComputeCommandStates(context);
}

// Empties the bar and builds it again, since the grayed state is set only when an item is
// appended. OnEdit and OnDelete read that state back through IsGrayedInMenuBar, so a bar that was
// not rebuilt after a selection change would make them go by the old selection.
void CPhoneBookDlg::BuildMenu() {
  HMENU bar = m_hDialog != nullptr ? GetMenu(m_hDialog) : nullptr;
  if (bar == nullptr) return;
  while (GetMenuItemCount(bar) > 0) DeleteMenu(bar, 0, MF_BYPOSITION);
  const CommandStates states = CurrentCommandStates();
  AppendPopup(bar, kFileMenuText, kFileItems, states);
  AppendPopup(bar, kEditMenuText, kEditItems, states);
  AppendPopup(bar, kHelpMenuText, kHelpItems, states);
  // Windows does not redraw a menu bar by itself when its items change.
  DrawMenuBar(m_hDialog);
}

void CPhoneBookDlg::OnToolsMenu() {
  if (m_hDialog == nullptr) return;
  HMENU popup = CreatePopupMenu();
  AppendItems(popup, kFileItems, kPopupItems, CurrentCommandStates());
  RECT button{};
  // The rectangle is in screen coordinates, as TrackPopupMenu expects; its left and bottom edges
  // place the menu directly below the button.
  GetWindowRect(GetDlgItem(m_hDialog, IDC_FILE_COMMANDS), &button);
  // TPM_RETURNCMD makes the call return the chosen identifier instead of sending WM_COMMAND, so
  // the menu can be destroyed before the handler runs. A dismissed menu gives 0, which matches no
  // case below.
  const auto command = static_cast<WORD>(TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD,
                                                        button.left, button.bottom, 0, m_hDialog, nullptr));
  DestroyMenu(popup);
  switch (command) {
    case IDM_FILE_NEW: OnFileNew(); break;
    case IDM_FILE_EXPORT: OnExport(); break;
    case IDM_FILE_OPEN: OnFileOpen(); break;
    case IDM_FILE_SAVE_AS: OnFileSaveAs(); break;
    case IDM_FILE_IMPORT: OnImport(); break;
    default: break;  // dismissed
  }
}

// Reacts to a notice from the main list and ignores other subjects. One event at most is acted on,
// in this order: a double click wins over a selection change reported with it, and a selection
// change over a column click.
void CPhoneBookDlg::Update(int subjectId) {
  if (m_mainList == nullptr || m_model == nullptr || subjectId != static_cast<int>(m_mainList->GetSubjectId())) {
    return;
  }
  if (m_mainList->WasDoubleClicked()) {
    if (SelectedCount() > 0) OnEdit();
  } else if (m_mainList->WasSelectionChanged()) {
    BuildMenu();
  } else if (m_mainList->WasColumnClicked()) {
    m_model->SortByColumn(m_mainList->GetClickedColumn());
  }
}

// Edits the selected item in the group or the entry dialog. The menu bar serves as the gate, so
// the button and a double click obey the same enable rule as the menu item.
void CPhoneBookDlg::OnEdit() {
  if (m_model == nullptr || m_mainList == nullptr || IsGrayedInMenuBar(m_hDialog, IDM_EDIT_EDIT)) return;
  const int item = m_model->GetSelectedIndex();
  CQString name;
  m_mainList->GetItemText(item, 0, name, 260);
  // A group is known only by its shown name: "[Sales]" in column 0 is a group, "Sales" an entry.
  // The length test also keeps an empty name from being indexed.
  const bool group = name.GetLength() >= 2 && name[0] == u'[' && name[name.GetLength() - 1] == u']';
  StandInOpening opening;
  if (group) {
    const auto id = static_cast<LONG>(m_mainList->GetItemParam(item));
    if (id == 0xFFFF) return;
    opening.mode = u"edit group";
    opening.entryId = id;
    ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_GROUP_RTL : IDD_GROUP, opening);
  } else {
    opening.mode = u"edit entry";
    ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_ENTRY_RTL : IDD_ENTRY, opening);
  }
  // The dialog may have closed the main window meanwhile.
  if (m_model == nullptr) return;
  // The dialog's result is not looked at, so the list is refreshed after a cancelled edit as well.
  m_model->SetMainListActive(true);
  m_model->Refresh(true);
  BuildMenu();
  m_model->SetMainListActive(true);
  UpdateSelectionButtons();
}

// Works in three passes: it collects the selected entries as records, has the store delete them,
// and then takes the deleted items out of the list. The list changes last because the collected
// indexes refer to its present order.
void CPhoneBookDlg::OnDelete() {
  if (m_model == nullptr || m_mainList == nullptr || IsGrayedInMenuBar(m_hDialog, IDM_EDIT_DELETE)) return;
  m_model->SetMainListActive(true);
  HWND list = m_mainList->GetListWindow();
  const auto selected = static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
  if (selected <= 0) return;

  PhonebookDB& store = m_model->Store();
  PhonebookRecordList& records = m_model->Records();
  // The record list belongs to the model and may still hold records from earlier use, which would
  // otherwise go into this deletion.
  records.clear();
  std::vector<PhonebookDeleteItem> items;
  {
    WaitCursor wait;
    // GetNextSelected answers the first selected item at or after its start.
    for (int item = m_mainList->GetNextSelected(0); item >= 0; item = m_mainList->GetNextSelected(item + 1)) {
      bool found = false;
      // Wide and narrow books have separate entry types, each with its own calls to allocate,
      // convert and free, which must not be mixed. The entry is freed whether or not it was found.
      if (store.IsWideForm()) {
        PhonebookEntry entry{};
        store.AllocEntry(&entry);
        if (m_model->GetEntryForItem(&entry, item) == 0) {
          store.EntryToRecord(records, &entry);
          found = true;
        }
        store.FreeEntry(&entry);
      } else {
        PhonebookEntryA entry{};
        store.AllocEntryA(&entry);
        if (m_model->GetEntryForItemA(&entry, item) == 0) {
          store.EntryToRecordA(records, &entry);
          found = true;
        }
        store.FreeEntryA(&entry);
      }
      // An entry someone else removed is left out of the deletion.
      if (found) items.push_back(PhonebookDeleteItem{item, 0});
    }
  }
  // The items go in with deleted at 0. Only those with another value afterwards leave the list
  // below, so an entry the store did not delete stays visible.
  store.DeleteEntries(records, items);

  // With several items, redrawing is held back so that the list does not repaint after each
  // deletion.
  if (selected > 1) SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  {
    WaitCursor wait;
    // The indexes were collected in ascending order and are worked off from the highest down. With
    // items 2 and 5, deleting 2 first would move the old item 5 to 4, and index 5 would then hit
    // the wrong item.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (it->deleted != 0) SendMessageW(list, LVM_DELETEITEM, static_cast<WPARAM>(it->listIndex), 0);
    }
    m_mainList->ClearSelection();
  }
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw on again does not repaint what changed meanwhile, so the whole list is
  // invalidated.
  InvalidateRect(list, nullptr, TRUE);
  UpdateSelectionButtons();
}

void CPhoneBookDlg::OnNewEntry() {
  // The check for a full book comes before the dialog, so nobody fills in an entry that cannot be
  // stored.
  if (m_model == nullptr || m_model->Store().CheckFull(ItemCount(m_model->ActiveList()), true)) return;
  StandInOpening opening;
  opening.mode = u"new entry";
  ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_ENTRY_RTL : IDD_ENTRY, opening);
  // A modal dialog runs its own message loop, in which the main window can be closed and the model
  // go away; it must be tested again before use.
  if (m_model == nullptr) return;
  m_model->AttachListView(m_mainList);
  m_model->Refresh(true);
  BuildMenu();
  UpdateSelectionButtons();
}

// Takes the same course as OnNewEntry, with the group dialog in place of the entry dialog.
void CPhoneBookDlg::OnNewGroup() {
  if (m_model == nullptr || m_model->Store().CheckFull(ItemCount(m_model->ActiveList()), true)) return;
  StandInOpening opening;
  opening.mode = u"new group";
  ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_GROUP_RTL : IDD_GROUP, opening);
  if (m_model == nullptr) return;
  m_model->AttachListView(m_mainList);
  m_model->Refresh(true);
  BuildMenu();
  UpdateSelectionButtons();
}

void CPhoneBookDlg::OnImport() {
  if (m_model == nullptr) return;
  const int capacity = m_model->Store().Capacity();
  // Unlike the handlers for a new entry or group, this one shows the message for a full book
  // itself, with the capacity put into the text. With a capacity of 500 and 500 items in the
  // active list, no import dialog opens.
  if (capacity == ItemCount(m_model->ActiveList())) {
    const CQString text = storetexts::Formatted(kBookFullText, capacity);
    MessageBoxW(m_hDialog, text.GetString(), TextResourceLoader::LoadStringW(kBookFullCaptionText).GetString(),
                MB_ICONEXCLAMATION | (m_rightToLeft != 0 ? MB_RTLREADING : 0));
    return;
  }
  StandInOpening opening;
  opening.mode = u"import";
  opening.bitmapId = IDB_IMPORT_PICTURE;
  ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_IMPORT_EXPORT_RTL : IDD_IMPORT_EXPORT, opening);
  if (m_model != nullptr) m_model->Refresh(true);
}

void CPhoneBookDlg::OnExport() {
  if (m_model == nullptr) return;
  StandInOpening opening;
  opening.mode = u"export";
  opening.bitmapId = IDB_EXPORT_PICTURE;
  // Import and export share one dialog template; the mode and the picture in opening tell them
  // apart.
  ShowStandInDialog(m_hDialog, m_rightToLeft != 0 ? IDD_IMPORT_EXPORT_RTL : IDD_IMPORT_EXPORT, opening);
  if (m_model != nullptr) m_model->Refresh(true);
}

void CPhoneBookDlg::ShowHelp() { ShowHelpTopic(m_helpFormat, kHelpTopic); }
