// The utility's own record of one phonebook entry (504 bytes, zero-filled
// when made), as the store hands entries to the windows: a person with its
// texts and mailbox, or a group whose name is held in square brackets.
// Records are shared: lists hold them by QlvSharedPtr, so copying a list
// copies pointers only.
#pragma once

#include <cstddef>
#include <vector>

#include "outside/Brannel/QlvSharedPtr.h"
#include "platform/WinTypes.h"

constexpr DWORD PHONEBOOK_KIND_GROUP = 10443;
constexpr DWORD PHONEBOOK_KIND_PERSON = 10444;
// Made elsewhere for a group; read as a group like 10443.
constexpr DWORD PHONEBOOK_KIND_GROUP_OTHER = 10445;

struct PhonebookRecord {
  LONG id;               // the entry id, sign-extended
  WCHAR name[32];        // 4
  WCHAR fax[47];         // 68
  WCHAR organization[60];  // 162
  WCHAR phone[47];       // 282
  WCHAR email[60];       // 376
  DWORD mailbox;         // 496
  DWORD kind;            // 500: PHONEBOOK_KIND_PERSON or PHONEBOOK_KIND_GROUP
};
static_assert(sizeof(PhonebookRecord) == 504);
static_assert(offsetof(PhonebookRecord, name) == 4 && offsetof(PhonebookRecord, fax) == 68);
static_assert(offsetof(PhonebookRecord, organization) == 162 && offsetof(PhonebookRecord, phone) == 282);
static_assert(offsetof(PhonebookRecord, email) == 376 && offsetof(PhonebookRecord, mailbox) == 496);
static_assert(offsetof(PhonebookRecord, kind) == 500);

using PhonebookRecordPtr = QlvSharedPtr<PhonebookRecord>;
using PhonebookRecordList = std::vector<PhonebookRecordPtr>;
