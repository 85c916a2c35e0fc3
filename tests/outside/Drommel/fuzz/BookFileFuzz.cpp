// A phonebook file is outside input: any bytes written as a book must be
// refused or opened by both sets, and a book that opens must enumerate to
// its end with every text inside its field. Seeded with valid new and old
// books made by the library.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/HandleTable.h"
#include "platform/LegacyFileHandles.h"
#include "platform/MachineDirectory.h"
#include "tests/support/DrommelLibrary.h"
#include "tests/support/TestFiles.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

// The library is loaded on the first call and kept in a function static, so the whole run shares
// one loaded copy. A failed load aborts at once, because no input could be judged without it.
const testsupport::DrommelLibrary& Library() {
  static testsupport::DrommelLibrary library;
  if (!library.Loaded()) std::abort();
  return library;
}

// One folder for the run, removed at exit.
const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    // mkdtemp writes the real name over the six X characters, so the pattern has to be a writable
    // string, and it names the folder only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "book-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return std::filesystem::path(pattern);
  }();
  return folder;
}

// Looks at no more than width characters. With width 4, "abc" and its zero pass, while "abcd"
// without a zero aborts, which the fuzzer reports as a crash.
void CheckTerminated(const WCHAR* field, int width) {
  for (int i = 0; i < width; ++i) {
    if (field[i] == 0) return;
  }
  std::abort();
}

void EnumerateWide(PhonebookHandle* block) {
  auto next = Library().Wide<DrommelWide::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  testsupport::TestEntry entry;
  // The library moves position and sets done through the pointers it is given. The loop only hands
  // them back, and it ends on a non-zero done or a null answer.
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  for (int call = 0; done == 0; ++call) {
    // call starts at 0, so with a capacity of N the loop allows N + 1 calls: N entries and one
    // more that reports the end.
    if (call > PHONEBOOK_LARGE_CAPACITY) std::abort();  // the library must end
    if (next(block, entry.get(), nullptr, &position, &done) == nullptr) break;
    CheckTerminated(entry->name, PHONEBOOK_NAME_WIDTH);
    CheckTerminated(entry->fax, PHONEBOOK_FAX_WIDTH);
    for (int i = 0; i < PHONEBOOK_EXTRA_FIELDS; ++i) CheckTerminated(entry.Extra(i), PHONEBOOK_EXTRA_WIDTH);
    if (entry->memberCount > PHONEBOOK_LARGE_CAPACITY) std::abort();
  }
}

void EnumerateNarrow(PhonebookHandleA* block) {
  auto next = Library().Narrow<DrommelNarrow::FindFirstOrNext2>(DROMMEL_SLOT_FIND_FIRST_OR_NEXT2);
  testsupport::TestEntryA entry;
  WORD position = DROMMEL_FIRST_POSITION;
  DWORD done = 0;
  for (int call = 0; done == 0; ++call) {
    if (call > PHONEBOOK_LARGE_CAPACITY) std::abort();
    if (next(block, entry.get(), nullptr, &position, &done) == nullptr) break;
    // Stricter than the wide check: the last character of each field must itself be zero, even if
    // the text ends earlier.
    if (entry->name[PHONEBOOK_NAME_WIDTH - 1] != 0 || entry->fax[PHONEBOOK_FAX_WIDTH - 1] != 0) std::abort();
  }
}

// Builds a book through the library's own calls and returns the file's bytes. Both blocks start
// closed, and only the one for the chosen format is opened and filled.
std::string MakeSeed(bool newFormat) {
  const std::filesystem::path path = Folder() / (newFormat ? "seed.qpb2" : "seed.qpb");
  PhonebookHandle wide = testsupport::ClosedWideBlock();
  PhonebookHandleA narrow = testsupport::ClosedNarrowBlock();
  const bool made = newFormat ? Library().CreateWide(&wide, platform::WindowsPath(path)) == DROMMEL_OK
                              : Library().CreateNarrow(&narrow, path.string()) == DROMMEL_OK;
  if (!made) std::abort();
  for (int i = 0; i < 4; ++i) {
    LONG error = -1;
    if (newFormat) {
      testsupport::TestEntry entry;
      // Entry 0 is the group "Team" with no fax; entries 1 to 3 are "Person 1" to "Person 3". The
      // digit is a single character, so this naming works only below 10.
      testsupport::SetEntry(entry, i == 0 ? u"Team" : u"Person " + std::u16string(1, u'0' + i), i == 0 ? u"" : u"12",
                            i == 0 ? PHONEBOOK_ENTRY_GROUP : PHONEBOOK_ENTRY_PERSON);
      Library().Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&wide, entry.get(), &error);
      // Counts on ids running from 1 in the order of adding: the group is 1, and the person added
      // at i = 1 is member 2.
      if (i > 0) Library().Wide<DrommelWide::AddToGroup>(DROMMEL_SLOT_ADD_TO_GROUP)(&wide, 1, i + 1, &error);
    } else {
      testsupport::TestEntryA entry;
      testsupport::SetEntryA(entry, "Person " + std::to_string(i), "34");
      Library().Narrow<DrommelNarrow::AddEntry>(DROMMEL_SLOT_ADD_ENTRY)(&narrow, entry.get(), &error);
    }
  }
  // Each set closes its file with its own call, and this comes before the bytes are read and the
  // file is removed.
  newFormat ? CloseHandle(wide.file) : _lclose(narrow.file);
  std::string bytes = testsupport::ReadWholeFile(path);
  std::filesystem::remove(path);
  return bytes;
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() { return {MakeSeed(true), MakeSeed(false)}; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The name stays the same whatever the bytes hold, so the old-format seed is also opened under
  // the new extension.
  const std::filesystem::path path = Folder() / "input.qpb2";
  testsupport::WriteWholeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  // Read-only comes first, so both sets see the bytes as given before either opens the file for
  // writing.
  for (BYTE mode : {DROMMEL_OPEN_READ_ONLY, DROMMEL_OPEN_READ_WRITE}) {
    PhonebookHandle wide = testsupport::ClosedWideBlock();
    if (Library().OpenWide(&wide, platform::WindowsPath(path), mode) == DROMMEL_OK) {
      EnumerateWide(&wide);
      CloseHandle(wide.file);
    }
    PhonebookHandleA narrow = testsupport::ClosedNarrowBlock();
    if (Library().OpenNarrow(&narrow, path.string(), mode) == DROMMEL_OK) {
      EnumerateNarrow(&narrow);
      _lclose(narrow.file);
    }
  }
  std::filesystem::remove(path);
  return 0;
}
