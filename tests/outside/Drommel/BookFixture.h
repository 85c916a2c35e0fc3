// A fixture for the library's tests: the built library loaded, a temporary
// folder, and books made in it through the library.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/HandleTable.h"
#include "platform/LegacyFileHandles.h"
#include "platform/MachineDirectory.h"
#include "tests/support/DrommelLibrary.h"
#include "tests/support/TempMachineDirectory.h"

namespace drommeltest {

using testsupport::TestEntry;
using testsupport::TestEntryA;

class BookFixture : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(library.Loaded()); }
  void TearDown() override {
    CloseWide(wide);
    CloseNarrow(narrow);
  }

  static void CloseWide(PhonebookHandle& block) {
    if (block.file != nullptr && block.file != INVALID_HANDLE_VALUE) CloseHandle(block.file);
    block = PhonebookHandle{};
    block.file = INVALID_HANDLE_VALUE;
  }
  static void CloseNarrow(PhonebookHandleA& block) {
    if (block.file > 0) _lclose(block.file);
    block = PhonebookHandleA{};
    block.file = HFILE_ERROR;
  }

  std::u16string WidePath(const std::string& name) const { return machine.WindowsPath(name); }
  std::string NarrowPath(const std::string& name) const { return machine.Path(name).string(); }

  // A new large book through the wide set, open read-write in `wide`.
  void CreateNewBook(const std::string& name = "book.qpb2") {
    ASSERT_EQ(library.CreateWide(&wide, WidePath(name)), DROMMEL_OK);
  }
  // An old book through the narrow set, open read-write in `narrow`.
  void CreateOldBook(const std::string& name = "book.qpb") {
    ASSERT_EQ(library.CreateNarrow(&narrow, NarrowPath(name)), DROMMEL_OK);
  }

  // Adds a person or a group to the wide book; answers the error and, on
  // success, the id in *id.
  LONG AddWide(std::u16string_view name, std::u16string_view fax, int* id = nullptr) {
    TestEntry entry;
    testsupport::SetEntry(entry, name, fax, fax.empty() ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON);
    LONG error = -1;
    library.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&wide, entry.get(), &error);
    if (id != nullptr) *id = entry->id;
    return error;
  }
  LONG AddNarrow(std::string_view name, std::string_view fax, int* id = nullptr) {
    TestEntryA entry;
    testsupport::SetEntryA(entry, name, fax, fax.empty() ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON);
    LONG error = -1;
    library.Narrow<DrommelNarrow::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&narrow, entry.get(), &error);
    if (id != nullptr) *id = entry->id;
    return error;
  }
  LONG GetWide(TestEntry& entry, std::u16string_view name, std::u16string_view number, LONG id) {
    const std::u16string nameText(name), numberText(number);
    LONG error = -1;
    library.Wide<DrommelWide::GetEntry>(DROMMEL_SLOT_GET_ENTRY)(&wide, entry.get(), nameText.c_str(),
                                                                numberText.c_str(), id, &error);
    return error;
  }
  LONG AddToGroup(int group, int member) {
    LONG error = -1;
    library.Wide<DrommelWide::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(&wide, static_cast<WORD>(group),
                                                                    static_cast<WORD>(member), &error);
    return error;
  }
  LONG RemoveEntry(int id) {
    LONG error = -1;
    library.Wide<DrommelWide::RemoveEntry>(DROMMEL_SLOT_REMOVE_ENTRY)(&wide, static_cast<WORD>(id), &error);
    return error;
  }
  // The member ids of a group as the library reports them.
  std::vector<int> Members(int group) {
    TestEntry entry;
    if (GetWide(entry, u"", u"", group) != DROMMEL_OK) return {-1};
    return std::vector<int>(entry->memberIds, entry->memberIds + entry->memberCount);
  }

  testsupport::TempMachineDirectory machine;
  testsupport::DrommelLibrary library;
  PhonebookHandle wide = testsupport::ClosedWideBlock();
  PhonebookHandleA narrow = testsupport::ClosedNarrowBlock();
};

}  // namespace drommeltest
