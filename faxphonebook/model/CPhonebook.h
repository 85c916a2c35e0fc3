// CPhonebook: the open phonebook as the utility's windows see it. It owns
// one PhonebookDB, keeps the search text and the records of the last
// enumeration, and fills the main list (and, while a group dialog is open,
// that dialog's member list) with them. A list item carries the entry id as
// its item data; a group's name is shown in square brackets.
//
// Each operation on entries has a wide and a narrow twin; the store's
// wide-form flag picks one. Operations on a book that is not open leave the
// lists as they are. Used from the user-interface thread only.
#pragma once

#include "faxphonebook/controls/ListViewUIControl.h"
#include "faxphonebook/store/PhonebookDB.h"
#include "faxphonebook/store/PhonebookRecord.h"
#include "outside/Brannel/CQString.h"

// Field numbers of GetItemField and the dialogs.
enum PhonebookField {
  PHONEBOOK_FIELD_NAME = 0,
  PHONEBOOK_FIELD_FAX = 1,
  PHONEBOOK_FIELD_ORGANIZATION = 2,
  PHONEBOOK_FIELD_PHONE = 3,
  PHONEBOOK_FIELD_EMAIL = 4,
  PHONEBOOK_FIELD_MAILBOX = 5,
};

// InsertListItem's answer when nothing was inserted.
constexpr int PHONEBOOK_NO_ITEM = 0xFFFF;
// AddEntry's answer for a blank name (nothing added).
constexpr LONG PHONEBOOK_BLANK_NAME = 1;

class CPhonebook {
 public:
  explicit CPhonebook(HWND owner);
  virtual ~CPhonebook();
  CPhonebook(const CPhonebook&) = delete;
  CPhonebook& operator=(const CPhonebook&) = delete;

  void Close();
  void Refresh(bool includeGroups);
  void AttachListView(ListViewUIControl* list);
  void SetupColumns(ListViewUIControl* list);

  int GetSelectedIndex();
  CQString GetItemField(int item, int field);
  CQString GetItemName(int item);
  bool IsPersonItem(int item);
  void SelectItem(int item);
  LONG GetEntryForItem(PhonebookEntry* entry, int item);
  LONG GetEntryForItemA(PhonebookEntryA* entry, int item);

  void FieldsToEntry(PhonebookEntry* entry, const CQString& name, const CQString& fax, const CQString& organization,
                     const CQString& phone, const CQString& email, const CQString& mailbox);
  void FieldsToEntryA(PhonebookEntryA* entry, const CQString& name, const CQString& fax,
                      const CQString& organization, const CQString& phone, const CQString& email,
                      const CQString& mailbox);
  LONG AddEntry(const CQString& name, const CQString& fax, const CQString& organization, const CQString& phone,
                const CQString& email, const CQString& mailbox, bool show, bool addToList);
  // Copies the entries selected in the main list into the book at the target
  // path, then reopens the source read-only.
  void CopySelectedTo(const CQString& sourcePath, const CQString& targetPath);

  void RefreshGroups(bool mainList);
  int InsertListItem(const PhonebookEntry* entry, bool update);
  int InsertListItemA(const PhonebookEntryA* entry, bool update);
  void SetItemTexts(int item, const PhonebookEntry* entry, bool update);
  void SetItemTextsA(int item, const PhonebookEntryA* entry, bool update);
  void SortByColumn(int column);

  // Whether every character of the fax text is one of the allowed fax
  // characters (text 593, read as a plain set).
  bool IsFaxShown(const CQString& fax) const;

  PhonebookDB& Store() { return m_store; }
  ListViewUIControl* MainList() const { return m_mainList; }
  ListViewUIControl* MemberList() const { return m_memberList; }
  void SetMemberList(ListViewUIControl* list) { m_memberList = list; }
  // The list operations work on: the main list, or the member list while a
  // group dialog has made it active.
  ListViewUIControl* ActiveList() const;
  void SetMainListActive(bool main) { m_mainListActive = main ? 1 : 0; }
  const CQString& SearchText() const { return m_searchText; }
  void SetSearchText(const CQString& text) { m_searchText = text; }
  const CQString& AllowedFaxCharacters() const { return m_allowedFax; }
  const CQString& AllowedMailboxCharacters() const { return m_allowedMailbox; }
  PhonebookRecordList& Records() { return m_records; }

 private:
  // Empties a list with the window disabled while it is emptied.
  static void EmptyList(ListViewUIControl* list);
  // Sorts a list by a column in one direction (one LVM_SORTITEMS).
  static void SortList(ListViewUIControl* list, int column, bool descending);
  int InsertItemWithTexts(LONG id, const CQString& name, const CQString& fax, bool person, bool update);

  PhonebookDB m_store;
  ListViewUIControl* m_mainList = nullptr;
  ListViewUIControl* m_memberList = nullptr;
  BYTE m_mainListActive = 1;
  CQString m_searchText;
  CQString m_allowedFax;
  CQString m_allowedMailbox;
  BYTE m_memberSortDescending[6] = {};
  BYTE m_mainSortDescending[6] = {};
  PhonebookRecordList m_records;
};
