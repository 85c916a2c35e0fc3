// PhonebookDB: the utility's only road to phonebook files. It loads the
// phonebook store library Drommel from the program's own folder, binds its
// wide and narrow entry-point sets by name (each only when all 11 resolve),
// opens a book through the set that suits its format, and turns the
// library's entry records into PhonebookRecords and back. It never reads a
// book file itself.
//
// Failures: an operation that needs the library and finds it unbound does
// nothing and answers its failure value (false, -1, an empty list); a book
// that cannot be opened shows the open message and leaves no book open.
// Enumeration always ends: at the library's done flag, at a null result, and
// after at most capacity + 1 calls, whatever the library does. Used from the
// user-interface thread only.
#pragma once

#include <memory>
#include <vector>

#include "faxphonebook/store/PhonebookRecord.h"
#include "faxphonebook/store/SearchTokenList.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/OperatingSystem.h"
#include "outside/Drommel/DrommelEntryPoints.h"
#include "platform/ui/UiTypes.h"

// One item of DeleteEntries' result list, parallel to its records.
struct PhonebookDeleteItem {
  LONG listIndex;
  BYTE deleted;
};

// AddGroup without a name tries generated names (text 582 and a number) at
// most this many times.
constexpr int PHONEBOOK_GROUP_NAME_TRIES = 100;

class PhonebookDB {
 public:
  PhonebookDB();
  virtual ~PhonebookDB();
  PhonebookDB(const PhonebookDB&) = delete;
  PhonebookDB& operator=(const PhonebookDB&) = delete;

  // Library.
  bool GetLibraryPath();
  bool LoadLibrary();

  // Books. Open's depth is 0 from callers; a hand-over to the other set
  // runs at depth 1 and never further.
  bool Open(const CQString& path, int depth, BYTE mode);
  void Close();
  bool Create(const CQString& path);

  // Entries of the current form (wide when the wide-form flag is set).
  void EnumerateEntries(PhonebookRecordList& records, bool includeGroups);
  void AllocEntry(PhonebookEntry* entry);
  void AllocEntryA(PhonebookEntryA* entry);
  void ClearEntry(PhonebookEntry* entry);
  void ClearEntryA(PhonebookEntryA* entry);
  void FreeEntry(PhonebookEntry* entry);
  void FreeEntryA(PhonebookEntryA* entry);
  LONG AddEntry(PhonebookEntry* entry, bool show);
  LONG AddEntryA(PhonebookEntryA* entry, bool show);
  LONG GetEntry(PhonebookEntry* entry, const CQString& name, const CQString& number, LONG id);
  LONG GetEntryA(PhonebookEntryA* entry, const char* name, const char* number, LONG id);
  void EntryToRecord(PhonebookRecordList& records, const PhonebookEntry* entry);
  void EntryToRecordA(PhonebookRecordList& records, const PhonebookEntryA* entry);
  void RecordToEntry(PhonebookEntry* entry, const PhonebookRecord& record);
  void RecordToEntryA(PhonebookEntryA* entry, const PhonebookRecord& record);

  // Search.
  void AddSearchToken(SearchTokenList<WCHAR>& tokens, const CQString& text);
  void AddSearchTokenA(SearchTokenList<char>& tokens, const CQString& text);
  void SetSearchFilter(const CQString& text);

  // Groups.
  void LoadGroupMembers(PhonebookRecordList& records);
  bool AddGroup(CQString& name, WORD* id, bool show);
  bool AddGroupMember(WORD groupId, const CQString& name, const CQString& number);

  // Deletion and capacity.
  void DeleteEntries(PhonebookRecordList& records, std::vector<PhonebookDeleteItem>& deleted);
  bool CheckFull(int count, bool show);

  static INT_PTR CALLBACK MessageDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  // State the model and the dialogs read and set.
  bool IsReadOnly() const { return m_readOnly != 0; }
  bool IsWideForm() const { return m_wideForm != 0; }
  void SetWideForm(bool wide) { m_wideForm = wide ? 1 : 0; }
  bool IsLargeBook() const { return m_largeBook != 0; }
  void SetLargeBook(bool large) { m_largeBook = large ? 1 : 0; }
  int Capacity() const { return m_capacity; }
  void SetCapacity(int capacity) { m_capacity = capacity; }
  bool IsWideTableBound() const { return m_wideTableBound != 0; }
  bool IsNarrowTableBound() const { return m_narrowTableBound != 0; }
  const CQString& BookPath() const { return m_bookPath; }
  const CQString& LibraryPath() const { return m_libraryPath; }
  HWND OwnerWindow() const { return m_ownerWindow; }
  void SetOwnerWindow(HWND owner) { m_ownerWindow = owner; }
  // Whether the file of the current form is open.
  bool IsBookOpen() const;
  // The group entry last added or reloaded, of each form (owned here; the
  // group dialog gives it a fresh one).
  PhonebookEntry* CurrentEntry() const { return m_currentEntry; }
  PhonebookEntryA* CurrentEntryA() const { return m_currentEntryA; }
  void SetCurrentEntry(PhonebookEntry* entry);
  void SetCurrentEntryA(PhonebookEntryA* entry);
  const PhonebookHandle& WideBlock() const { return m_wideBlock; }
  const PhonebookHandleA& NarrowBlock() const { return m_narrowBlock; }
  const SearchTokenList<WCHAR>& WideTokens() const { return m_wideTokens; }
  const SearchTokenList<char>& NarrowTokens() const { return m_narrowTokens; }

  // The bound entry points of a set (null when that set is not bound).
  template <typename F>
  F Wide(DrommelSlot slot) const {
    return m_wideTable ? reinterpret_cast<F>(m_wideTable[slot]) : nullptr;
  }
  template <typename F>
  F Narrow(DrommelSlot slot) const {
    return m_narrowTable ? reinterpret_cast<F>(m_narrowTable[slot]) : nullptr;
  }

 private:
  // Open's steps for one set (PhonebookDBOpen.cpp).
  bool OpenWideForm(const CQString& path, int depth, BYTE mode, bool* handedOver);
  bool OpenNarrowForm(const CQString& path, int depth, BYTE mode, bool* handedOver);
  void SetCapacityFromVersion(BYTE version1, BYTE version2);
  void ClearBlocks();
  FARPROC* BindTable(const char* const* names);

  // The message dialog with the current texts, or a message box when the
  // dialog cannot be made (PhonebookDBMessages.cpp).
  void ShowMessage(UINT caption, const CQString& message);
  void ShowExistsMessage(bool group, const CQString& name, const CQString& fax, bool narrow);
  void ShowFullMessage();
  // A confirmation box of DeleteEntries; answers the button.
  int Confirm(UINT caption, const CQString& text, bool ownedByWindow);

  PhonebookEntryA* m_currentEntryA = nullptr;
  PhonebookEntry* m_currentEntry = nullptr;
  CQString m_messageText;
  CQString m_captionText;
  CQString m_buttonText;
  BYTE m_readOnly = 1;
  PhonebookHandleA m_narrowBlock{};
  PhonebookHandle m_wideBlock{};
  CQString m_bookPath;
  BYTE m_libraryBoundCopy = 0;
  BYTE m_libraryBound = 0;
  BYTE m_libraryFileFound = 0;
  HWND m_ownerWindow = nullptr;
  FARPROC* m_narrowTable = nullptr;
  FARPROC* m_wideTable = nullptr;
  SearchTokenList<char> m_narrowTokens;
  SearchTokenList<WCHAR> m_wideTokens;
  CQString m_libraryPath;
  OperatingSystem m_module;
  BYTE m_wideForm = 1;
  BYTE m_wideTableBound = 0;
  BYTE m_narrowTableBound = 0;
  BYTE m_largeBook = 0;
  LONG m_capacity = 0;
  BYTE m_rightToLeft = 0;
};
