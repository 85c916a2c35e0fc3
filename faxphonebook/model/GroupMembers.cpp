/*
 * Turns a group id into name and fax pairs by looking up the group and then each of its member ids
 * in the same store. The wide-form flag picks one of two branches with the same steps, and each
 * frees both its entries before the list is returned. An id that belongs to a person gives an
 * empty list.
 */
#include "faxphonebook/model/GroupMembers.h"

#include <algorithm>

#include "faxphonebook/store/AnsiText.h"
#include "faxphonebook/store/FieldText.h"

std::vector<GroupMemberKey> ReadGroupMembers(PhonebookDB& store, LONG groupId) {
  std::vector<GroupMemberKey> members;
  if (store.IsWideForm()) {
    PhonebookEntry group{};
    PhonebookEntry member{};
    store.AllocEntry(&group);
    store.AllocEntry(&member);
    store.ClearEntry(&group);
    if (store.GetEntry(&group, CQString(), CQString(), groupId) == 0 && group.type == PHONEBOOK_ENTRY_GROUP) {
      // A stored count above PHONEBOOK_LARGE_CAPACITY is cut to it.
      for (int i = 0; i < std::min<int>(group.memberCount, PHONEBOOK_LARGE_CAPACITY); ++i) {
        store.ClearEntry(&member);
        // Ids that are not found and members that are not persons are skipped, so the result can
        // be shorter than memberCount.
        if (store.GetEntry(&member, CQString(), CQString(), group.memberIds[i]) != 0) continue;
        if (member.type != PHONEBOOK_ENTRY_PERSON) continue;
        members.emplace_back(FieldText(member.name), FieldText(member.fax));
      }
    }
    store.FreeEntry(&group);
    store.FreeEntry(&member);
  } else {
    PhonebookEntryA group{};
    PhonebookEntryA member{};
    store.AllocEntryA(&group);
    store.AllocEntryA(&member);
    store.ClearEntryA(&group);
    if (store.GetEntryA(&group, "", "", groupId) == 0 && group.type == PHONEBOOK_ENTRY_GROUP) {
      for (int i = 0; i < std::min<int>(group.memberCount, PHONEBOOK_LARGE_CAPACITY); ++i) {
        store.ClearEntryA(&member);
        if (store.GetEntryA(&member, "", "", group.memberIds[i]) != 0) continue;
        if (member.type != PHONEBOOK_ENTRY_PERSON) continue;
        members.emplace_back(FromAnsiField(member.name, PHONEBOOK_NAME_WIDTH),
                             FromAnsiField(member.fax, PHONEBOOK_FAX_WIDTH));
      }
    }
    store.FreeEntryA(&group);
    store.FreeEntryA(&member);
  }
  return members;
}
