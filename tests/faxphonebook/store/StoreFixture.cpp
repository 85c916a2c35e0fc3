/*
 * Gives the store tests their surroundings: message texts, registered dialogs, a program folder
 * holding the chosen library, and real books. The constructor sets the texts and the program path.
 * A test then installs a library, which has to be there before a book is opened, and reaches the
 * one shared store through Store(). Most books are written directly through the library and not
 * through PhonebookDB, while AddGroupToBook uses a store of its own. File handles are closed
 * before a path is returned, so the test can open the book itself. The destructor takes the shared
 * settings back after the store is gone.
 */
#include "tests/faxphonebook/store/StoreFixture.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#include "faxphonebook/store/StoreDialogs.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/HandleTable.h"
#include "platform/LegacyFileHandles.h"
#include "platform/MachineDirectory.h"
#include "platform/ui/Resources.h"
#include "tests/support/BuiltModules.h"

namespace storetest {

StoreFixture::StoreFixture() {
  // The placeholders are filled by the store, so the tests compare finished sentences: text 4023
  // with three entries reads "Delete 3 entries?".
  const struct {
    UINT id;
    const char16_t* text;
  } texts[] = {
      {2155, u"Cannot open"},          {2462, u"The book %s cannot be opened."},
      {2995, u"Close"},                {3457, u"Group exists"},
      {1798, u"A group %s exists."},   {3148, u"Entry exists"},
      {3614, u"Old entry exists"},     {1872, u"%s with %s exists."},
      {3605, u"Book full"},            {4324, u"The book holds %d entries."},
      {582, u"New group"},             {4023, u"Delete %d entries?"},
      {2034, u"Delete entries"},       {3035, u"Delete entry"},
      {538, u"Delete the group %s?"},  {314, u"Delete %s (%s)?"},
  };
  for (const auto& text : texts) TextResourceLoader::SetText(text.id, text.text);
  RegisterStoreDialogs(GetModuleHandleW(nullptr));
  // The program appears to run from the folder that InstallLibrary fills, so a library looked for
  // beside it is the one the test chose.
  programPath = std::make_unique<ScopedModuleFilePathOverride>(
      platform::WindowsPath(machine.Path("program") / "Skelbo.exe").c_str());
}

// The store goes first, while the path and texts it was working with are still in place. Dialogs
// and texts are shared by the whole process and would otherwise reach the next test.
StoreFixture::~StoreFixture() {
  store.reset();
  programPath.reset();
  platform::ui::ForgetResources(GetModuleHandleW(nullptr));
  TextResourceLoader::Reset();
}

// Whichever build is chosen, it is installed under one name, so the real library and the stub take
// each other's place without a change in the store.
void StoreFixture::InstallLibrary(const char* builtFile) {
  testsupport::InstallBuiltModule(builtFile, machine.Path("program"), "Drommel.dll");
}

// The store is created on first use, so a test can set things such as the language beforehand.
// After a reset the next call makes a new one.
PhonebookDB& StoreFixture::Store() {
  if (!store) store = std::make_unique<PhonebookDB>();
  return *store;
}

std::u16string StoreFixture::MakeNewBook(const std::string& name, const std::vector<std::u16string>& persons) {
  testsupport::DrommelLibrary library;
  PhonebookHandle block = testsupport::ClosedWideBlock();
  // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A failure
  // here is reported and the test goes on.
  EXPECT_EQ(library.CreateWide(&block, machine.WindowsPath(name)), DROMMEL_OK);
  for (const auto& person : persons) {
    testsupport::TestEntry entry;
    testsupport::SetEntry(entry, person, u"100");
    // Starting from -1 makes a call that leaves the error untouched fail the check below.
    LONG error = -1;
    library.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&block, entry.get(), &error);
    EXPECT_EQ(error, DROMMEL_OK);
  }
  CloseHandle(block.file);
  return machine.WindowsPath(name);
}

std::u16string StoreFixture::MakeSmallNewBook(const std::string& name) {
  // MakeNewBook has closed the file by the time it returns, so the database can be opened and
  // changed here directly.
  MakeNewBook(name);
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(machine.Path(name).c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE book SET version2 = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  return machine.WindowsPath(name);
}

std::u16string StoreFixture::MakeOldBook(const std::string& name, const std::vector<std::string>& persons) {
  testsupport::DrommelLibrary library;
  PhonebookHandleA block = testsupport::ClosedNarrowBlock();
  EXPECT_EQ(library.CreateNarrow(&block, machine.Path(name).string()), DROMMEL_OK);
  for (const auto& person : persons) {
    testsupport::TestEntryA entry(PHONEBOOK_CAPACITY);
    testsupport::SetEntryA(entry, person, "100");
    LONG error = -1;
    library.Narrow<DrommelNarrow::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&block, entry.get(), &error);
    EXPECT_EQ(error, DROMMEL_OK);
  }
  // The narrow block holds an old-style file handle, which is closed with _lclose and not with
  // CloseHandle as in MakeNewBook.
  _lclose(block.file);
  return machine.WindowsPath(name);
}

WORD StoreFixture::AddGroupToBook(const std::u16string& path, const char16_t* group,
                                  const std::vector<std::u16string>& members) {
  // This writer is separate from the fixture's store and is closed before the id is returned, so
  // the book is not left open here.
  PhonebookDB writer;
  EXPECT_TRUE(writer.Open(CQString(path), 0, 0));
  CQString name(group);
  WORD id = 0;
  EXPECT_TRUE(writer.AddGroup(name, &id, false));
  // Members are named by name and fax, and 100 is the fax that the Make functions give their
  // persons.
  for (const auto& member : members) EXPECT_TRUE(writer.AddGroupMember(id, CQString(member.c_str()), u"100"));
  writer.Close();
  return id;
}

std::vector<std::string> StoreFixture::BookFolderNames() const {
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(machine.Path("books"))) {
    names.push_back(item.path().filename().string());
  }
  // A directory is listed in no fixed order, so the names are sorted to be comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void StoreFixture::ExpectMessageDialog(std::u16string caption, std::u16string message) {
  // The texts are captured by value because the callback runs when the dialog appears, after this
  // function has returned.
  script.ExpectDialog(187, [caption, message](HWND dialog) {
    WCHAR text[512] = {};
    GetWindowTextW(dialog, text, 512);
    EXPECT_EQ(std::u16string(text), caption);
    GetDlgItemTextW(dialog, 1258, text, 512);
    EXPECT_EQ(std::u16string(text), message);
    GetDlgItemTextW(dialog, 1257, text, 512);
    EXPECT_EQ(std::u16string(text), u"Close");
    // Posting leaves the close command in the queue until the callback is done. Without it the
    // modal dialog would stay open and the call under test would not return.
    PostMessageW(dialog, WM_COMMAND, 1257, 0);
  });
}

}  // namespace storetest
