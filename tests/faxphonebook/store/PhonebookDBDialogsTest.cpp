// What the store asks and tells the user: deleting with its questions, the
// messages of a full book and of an entry that exists, the message box that
// stands in for the dialog, and generated group names that always end.
#include <gtest/gtest.h>

#include "outside/Brannel/TextResourceLoader.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Resources.h"
#include "tests/faxphonebook/store/StoreFixture.h"
#include "tests/faxphonebook/store/stub/StubDrommelBehaviour.h"

namespace storetest {
namespace {

// Tests put the expected box or dialog on the script before the call that raises it, since that
// call does not return until it has been answered. The wording comes from the texts set in the
// StoreFixture constructor.
class PhonebookDBDialogsTest : public StoreFixture {
 protected:
  // A new book open read-write with a group "Sales" and the persons given.
  void OpenBook(const std::vector<std::u16string>& persons) {
    // The library must be in place before the book is opened. A failed ASSERT in this helper
    // leaves the helper but not the test that called it.
    InstallLibrary(kFullLibrary);
    const std::u16string book = MakeNewBook("book.qpb2", persons);
    ASSERT_TRUE(Store().Open(book.c_str(), 0, 0));
    CQString group(u"Sales");
    ASSERT_TRUE(Store().AddGroup(group, nullptr, true));
  }

  // The empty filter drops tokens left from an earlier search, and true takes in groups, so the
  // counts in the tests include "[Sales]".
  PhonebookRecordList AllRecords() {
    PhonebookRecordList records;
    Store().SetSearchFilter(u"");
    Store().EnumerateEntries(records, true);
    return records;
  }

  // Names are compared as the records carry them, so a group has to be asked for with its
  // brackets.
  PhonebookRecordList Only(const std::u16string& name) {
    PhonebookRecordList chosen;
    for (auto& record : AllRecords()) {
      if (std::u16string(record->name) == name) chosen.push_back(record);
    }
    return chosen;
  }
};

TEST_F(PhonebookDBDialogsTest, DeletingOneGroupAsksWithItsBareName) {
  OpenBook({u"Anna"});
  PhonebookRecordList records = Only(u"[Sales]");
  ASSERT_EQ(records.size(), 1u);
  // This vector runs parallel to the records, one element for each, and DeleteEntries reports
  // through it which of them were deleted.
  std::vector<PhonebookDeleteItem> deleted(1, PhonebookDeleteItem{0, 0});
  script.ExpectMessageBox(IDOK, u"Delete the group Sales?");
  Store().DeleteEntries(records, deleted);
  ASSERT_TRUE(script.AllMet());
  EXPECT_EQ(script.MessageBoxes().back().caption, u"Delete entry");
  // The second button is the default, so pressing Enter alone does not choose the first one.
  EXPECT_EQ(script.MessageBoxes().back().type & MB_DEFMASK, MB_DEFBUTTON2);
  EXPECT_EQ(deleted[0].deleted, 1);
  EXPECT_TRUE(records.empty()) << "the records are released";
  // Of Sales and Anna, just Anna is left.
  EXPECT_EQ(AllRecords().size(), 1u);
}

TEST_F(PhonebookDBDialogsTest, DeletingOnePersonNamesItAndCancelKeepsIt) {
  OpenBook({u"Anna"});
  PhonebookRecordList records = Only(u"Anna");
  std::vector<PhonebookDeleteItem> deleted(1, PhonebookDeleteItem{0, 0});
  // The number in brackets is the fax that MakeNewBook gives its persons.
  script.ExpectMessageBox(IDCANCEL, u"Delete Anna (100)?");
  Store().DeleteEntries(records, deleted);
  EXPECT_EQ(deleted[0].deleted, 0);
  // Anna and the group Sales are both still in the book.
  EXPECT_EQ(AllRecords().size(), 2u);
}

TEST_F(PhonebookDBDialogsTest, DeletingThreeEntriesAsksOnceAndCancelKeepsAll) {
  OpenBook({u"Anna", u"Bob"});
  PhonebookRecordList records = AllRecords();
  // The three records are Anna, Bob and the group Sales, so this list mixes both kinds under one
  // question.
  ASSERT_EQ(records.size(), 3u);
  std::vector<PhonebookDeleteItem> deleted(3, PhonebookDeleteItem{0, 0});
  script.ExpectMessageBox(IDCANCEL, u"Delete 3 entries?");
  Store().DeleteEntries(records, deleted);
  EXPECT_TRUE(script.AllMet());
  EXPECT_EQ(script.MessageBoxes().size(), 1u);
  EXPECT_EQ(AllRecords().size(), 3u);

  // DeleteEntries empties the list it is given when it deletes, as the first test shows, so the
  // second round starts from freshly read records.
  records = AllRecords();
  script.ExpectMessageBox(IDOK, u"Delete 3 entries?");
  Store().DeleteEntries(records, deleted);
  // The script keeps the boxes of the whole test: one from the cancelled round and one from this
  // round.
  EXPECT_EQ(script.MessageBoxes().size(), 2u) << "one question for all three";
  for (const auto& item : deleted) EXPECT_EQ(item.deleted, 1);
  EXPECT_TRUE(AllRecords().empty());
}

TEST_F(PhonebookDBDialogsTest, AnEntryThatExistsAndAFullBookAreTold) {
  OpenBook({u"Anna"});
  PhonebookEntry entry{};
  Store().AllocEntry(&entry);
  Store().ClearEntry(&entry);
  std::u16string name(u"Anna"), fax(u"100");
  // The copies write no terminator and rely on the zeros behind them in the cleared entry.
  std::copy(name.begin(), name.end(), entry.name);
  std::copy(fax.begin(), fax.end(), entry.fax);
  ExpectMessageDialog(u"Entry exists", u"Anna with 100 exists.");
  // Name and fax both equal those of the person already in the book. The answer is 18 whether or
  // not a message is asked for.
  EXPECT_EQ(Store().AddEntry(&entry, true), 18);
  EXPECT_EQ(Store().AddEntry(&entry, false), 18) << "no message unless asked";

  CQString group(u"[Sales]");
  ExpectMessageDialog(u"Group exists", u"A group Sales exists.");
  EXPECT_FALSE(Store().AddGroup(group, nullptr, true)) << "brackets are taken off before adding";

  ExpectMessageDialog(u"Book full", u"The book holds 2500 entries.");
  // A count of 2500 is full and 2499 still has room for one more. One dialog is scripted for the
  // two calls, because the second has nothing to tell.
  EXPECT_TRUE(Store().CheckFull(2500, true));
  EXPECT_FALSE(Store().CheckFull(2499, true));
  EXPECT_TRUE(script.AllMet());
  Store().FreeEntry(&entry);
}

TEST_F(PhonebookDBDialogsTest, WithoutTheDialogAMessageBoxTells) {
  // This takes back the dialogs that the fixture registered, so the store finds no template and
  // has to fall back on a message box.
  platform::ui::ForgetResources(GetModuleHandleW(nullptr));
  InstallLibrary(kFullLibrary);
  script.ExpectMessageBox(IDOK, u"The book C:\\nowhere.qpb2 cannot be opened.");
  EXPECT_FALSE(Store().Open(u"C:\\nowhere.qpb2", 0, 0));
  ASSERT_TRUE(script.AllMet());
  EXPECT_EQ(script.MessageBoxes().back().caption, u"Cannot open");
  EXPECT_EQ(script.MessageBoxes().back().type & MB_ICONMASK, MB_ICONWARNING);
}

TEST_F(PhonebookDBDialogsTest, RightToLeftLanguagesGetTheTwinDialogAndReading) {
  // The direction is set before the store is created and the book is opened.
  TextResourceLoader::SetRightToLeftLanguage(true);
  OpenBook({u"Anna", u"Bob"});
  // In a right-to-left language the message comes as dialog 32803 and not 187. The close command
  // is posted, so it is handled after this callback has returned.
  script.ExpectDialog(32803, [](HWND dialog) { PostMessageW(dialog, WM_COMMAND, 1257, 0); });
  EXPECT_TRUE(Store().CheckFull(2500, true));
  PhonebookRecordList records = AllRecords();
  std::vector<PhonebookDeleteItem> deleted(records.size(), PhonebookDeleteItem{0, 0});
  script.ExpectMessageBox(IDCANCEL);
  Store().DeleteEntries(records, deleted);
  ASSERT_TRUE(script.AllMet());
  // Message boxes have no twin, so they get the reading order as a flag.
  EXPECT_NE(script.MessageBoxes().back().type & MB_RTLREADING, 0u);
}

TEST_F(PhonebookDBDialogsTest, GroupsWithoutANameGetGeneratedNamesThatAlwaysEnd) {
  OpenBook({});
  // A stem of 31 characters or more would leave no room for the number.
  TextResourceLoader::SetText(582, std::u16string(40, u'G').c_str());
  std::set<std::u16string> names;
  for (int i = 0; i < 3; ++i) {
    // The name starts out empty on each pass, which is what makes AddGroup generate one.
    CQString name;
    WORD id = 0;
    ASSERT_TRUE(Store().AddGroup(name, &id, true));
    EXPECT_NE(id, 0);
    EXPECT_EQ(name, CQString(std::u16string(40, u'G').c_str())) << "the caller's name is the stem";
    // The caller gets just the stem back, so the name really stored is read from the store's
    // current entry. The set would merge equal names, so a size of 3 proves them distinct.
    names.insert(Store().CurrentEntry()->name);
  }
  EXPECT_EQ(names.size(), 3u);
  for (const auto& name : names) {
    // A name holds 31 characters. Keeping the first 21 of the stem leaves 10 places for what makes
    // the name unique.
    EXPECT_LE(name.size(), 31u);
    EXPECT_EQ(name.substr(0, 21), std::u16string(21, u'G'));
  }
}

TEST_F(PhonebookDBDialogsTest, RunningOutOfGeneratedNamesGivesOneMessageAndFalse) {
  InstallLibrary(kStubLibrary);
  // This opens the same installed file that the store uses, so the behaviour set and the calls
  // counted through it are those the store meets.
  testsupport::DrommelLibrary stub(machine.Path("program") / "Drommel.dll");
  reinterpret_cast<StubDrommelSetBehaviourFunction>(stub.Find("StubDrommelSetBehaviour"))(STUB_ALWAYS_EXISTS);
  auto calls = reinterpret_cast<StubDrommelCallsFunction>(stub.Find("StubDrommelCalls"));
  ASSERT_TRUE(Store().Open(u"C:\\book.qpb2", 0, 0));
  script.ExpectDialog(187, [](HWND dialog) {
    WCHAR caption[64] = {};
    GetWindowTextW(dialog, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"Group exists");
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  CQString name;
  // The empty name asks for a generated one, and the stub answers that each candidate exists. The
  // tries run out, and the message comes once at the end and not once for each try.
  EXPECT_FALSE(Store().AddGroup(name, nullptr, true));
  EXPECT_TRUE(script.AllMet()) << "exactly one message";
  EXPECT_EQ(calls(1, DROMMEL_SLOT_ADD_ENTRY), PHONEBOOK_GROUP_NAME_TRIES);
  // The store is released while the test still holds the library, since the local stub goes away
  // before the fixture does.
  store.reset();
}

}  // namespace
}  // namespace storetest
