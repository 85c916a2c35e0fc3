// The members of a group as keys that hold in any book: each member person's
// name and fax, read from the open book of a store in its current form.
// Books find members by these keys; member ids mean nothing outside the book
// that gave them.
#pragma once

#include <utility>
#include <vector>

#include "faxphonebook/store/PhonebookDB.h"
#include "outside/Brannel/CQString.h"

using GroupMemberKey = std::pair<CQString, CQString>;  // name, fax

// The members of the group with this id, in the book's order; empty when the
// group is not found.
std::vector<GroupMemberKey> ReadGroupMembers(PhonebookDB& store, LONG groupId);
