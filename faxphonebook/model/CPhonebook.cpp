// CPhonebook's life, its lists and filling them from the records.
#include "faxphonebook/model/CPhonebook.h"

#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/WaitCursor.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/ListView.h"

namespace {

// Ids of text resources.
constexpr UINT kAllowedFaxText = 593;
constexpr UINT kAllowedMailboxText = 2498;
constexpr UINT kNameColumnText = 3801;
constexpr UINT kFaxColumnText = 3655;
// SortByColumn accepts columns 0 to 5 and turns away others before they index the direction flags.
constexpr int kSortedColumns = 6;

}  // namespace

// Sets up the store's owner, form and capacity ahead of any opening, and loads the two texts of
// allowed characters.
CPhonebook::CPhonebook(HWND owner) {
  m_store.SetOwnerWindow(owner);
  m_store.SetWideForm(true);
  m_store.SetLargeBook(true);
  m_store.SetCapacity(0);
  m_store.GetLibraryPath();
  m_allowedFax = TextResourceLoader::LoadStringW(kAllowedFaxText);
  m_allowedMailbox = TextResourceLoader::LoadStringW(kAllowedMailboxText);
}

CPhonebook::~CPhonebook() { m_records.clear(); }

// The member list is answered only when it exists and the main list is not the active one. The
// answer can be null while no main list is attached, so callers test it.
ListViewUIControl* CPhonebook::ActiveList() const {
  if (m_mainListActive == 0 && m_memberList != nullptr) return m_memberList;
  return m_mainList;
}

// Empties the two lists on screen but leaves m_records as it is; Refresh is what clears it.
void CPhonebook::Close() {
  m_store.Close();
  EmptyList(m_mainList);
  EmptyList(m_memberList);
}

// Does nothing for a list without a window. The window ends up enabled, whatever its state was
// before.
void CPhonebook::EmptyList(ListViewUIControl* list) {
  if (list == nullptr || list->GetListWindow() == nullptr) return;
  HWND window = list->GetListWindow();
  EnableWindow(window, FALSE);
  SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
  EnableWindow(window, TRUE);
}

void CPhonebook::SortList(ListViewUIControl* list, int column, bool descending) {
  if (list == nullptr || list->GetListWindow() == nullptr) return;
  // The context can live on the stack because SendMessageW returns only after the sort is done.
  // The control hands its address to CompareItems with each pair of items.
  ListViewSortContext context{list, column, static_cast<BYTE>(descending ? 1 : 0)};
  SendMessageW(list->GetListWindow(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(&context),
               reinterpret_cast<LPARAM>(&ListViewUIControl::CompareItems));
}

void CPhonebook::Refresh(bool includeGroups) {
  // Cleared before the test, so with no open book or no main list the records end up empty while
  // the list on screen stays untouched.
  m_records.clear();
  if (!m_store.IsBookOpen() || m_mainList == nullptr) return;
  WaitCursor wait;
  // The filter has to be set before the records are enumerated.
  m_store.SetSearchFilter(m_searchText);
  m_store.EnumerateEntries(m_records, includeGroups);
  RefreshGroups(true);
}

// Makes the list the main and active one; null detaches it. Old items are removed, and the columns
// are set up unless there are two already.
void CPhonebook::AttachListView(ListViewUIControl* list) {
  m_mainList = list;
  m_mainListActive = 1;
  if (list == nullptr) return;
  if (SendMessageW(list->GetListWindow(), LVM_GETITEMCOUNT, 0, 0) > 0) EmptyList(list);
  if (list->GetColumnCount() != 2) SetupColumns(list);
}

void CPhonebook::SetupColumns(ListViewUIControl* list) {
  if (list == nullptr) return;
  // Goes from the last column down, so that a deletion does not shift the indexes still to come:
  // with four columns it deletes 3, 2 and 1.
  for (int column = list->GetColumnCount() - 1; column >= 1; --column) {
    SendMessageW(list->GetListWindow(), LVM_DELETECOLUMN, static_cast<WPARAM>(column), 0);
  }
  list->InsertColumn(0, TextResourceLoader::LoadStringW(kNameColumnText), 50);
  list->InsertColumn(1, TextResourceLoader::LoadStringW(kFaxColumnText), 50);
}

// Fills one list from m_records without reading the store's book again, so Refresh must have
// loaded the records. Asking for the member list when there is none falls back to the main list.
void CPhonebook::RefreshGroups(bool mainList) {
  m_mainListActive = (mainList || m_memberList == nullptr) ? 1 : 0;
  ListViewUIControl* list = ActiveList();
  if (list == nullptr) return;
  WaitCursor wait;
  EmptyList(list);
  HWND window = list->GetListWindow();
  // Drawing stays off while the items go in, which avoids a repaint for each of them. Any return
  // added before it is turned on again would leave the list frozen.
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  // The items go in by name into the main list, in the order its sort by
  // column 0 would give them, and in record order into the member list.
  std::vector<ListItemTexts> items;
  items.reserve(m_records.size());
  if (m_store.IsWideForm()) {
    PhonebookEntry entry{};
    m_store.AllocEntry(&entry);
    for (const PhonebookRecordPtr& record : m_records) {
      // The entry is reused, so without this a field of the previous record could show up in the
      // next one.
      m_store.ClearEntry(&entry);
      m_store.RecordToEntry(&entry, *record);
      items.push_back(ItemTexts(&entry));
    }
    // The items are inserted after the entry is freed, so ItemTexts must give them texts of their
    // own.
    m_store.FreeEntry(&entry);
  } else {
    PhonebookEntryA entry{};
    m_store.AllocEntryA(&entry);
    for (const PhonebookRecordPtr& record : m_records) {
      m_store.ClearEntryA(&entry);
      m_store.RecordToEntryA(&entry, *record);
      items.push_back(ItemTextsA(&entry));
    }
    m_store.FreeEntryA(&entry);
  }
  if (list == m_mainList) OrderByShownName(items);
  for (const ListItemTexts& item : items) InsertItemTexts(item, false);
  list->ClearSelection();
  SelectItem(0);
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  // Turning drawing on again does not repaint what changed meanwhile, so the whole window is
  // marked for painting.
  InvalidateRect(window, nullptr, TRUE);
}

// Sorts by the column's stored direction and then flips it: flag 0 sorts ascending and becomes 1,
// so the next call for that column sorts descending. The main and the member list keep separate
// flags, and sorting by one column leaves the others' flags alone.
void CPhonebook::SortByColumn(int column) {
  ListViewUIControl* list = ActiveList();
  if (list == nullptr || column < 0 || column >= kSortedColumns) return;
  BYTE* flags = list == m_mainList ? m_mainSortDescending : m_memberSortDescending;
  SortList(list, column, flags[column] != 0);
  flags[column] = flags[column] != 0 ? 0 : 1;
}
