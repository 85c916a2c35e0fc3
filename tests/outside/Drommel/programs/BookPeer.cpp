// A second process on a phonebook, for the tests of sharing a book:
//   BookPeer <library> add <book> <first> <count>
// adds the persons "Peer <n>" with fax "<n>" for n from first on, and after
// each add has returned prints "added <n>" (flushed), so that a test killing
// the process knows which calls completed. Exits 0 when all were added.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/MachineDirectory.h"
#include "tests/support/DrommelLibrary.h"

int main(int argc, char** argv) {
  if (argc != 6 || std::string(argv[2]) != "add") {
    std::fprintf(stderr, "usage: BookPeer <library> add <book> <first> <count>\n");
    return 2;
  }
  testsupport::DrommelLibrary library(argv[1]);
  if (!library.Loaded()) return 3;
  PhonebookHandle block = testsupport::ClosedWideBlock();
  if (library.OpenWide(&block, platform::WindowsPath(argv[3]), DROMMEL_OPEN_READ_WRITE) != DROMMEL_OK) return 4;
  const int first = std::atoi(argv[4]);
  const int count = std::atoi(argv[5]);
  auto add = library.Wide<DrommelWide::AddEntry>(DROMMEL_SLOT_ADD_ENTRY);
  for (int n = first; n < first + count; ++n) {
    testsupport::TestEntry entry;
    const std::string number = std::to_string(n);
    const std::u16string name = u"Peer " + std::u16string(number.begin(), number.end());
    testsupport::SetEntry(entry, name, std::u16string(number.begin(), number.end()));
    LONG error = -1;
    add(&block, entry.get(), &error);
    if (error != DROMMEL_OK) return 5;
    std::printf("added %d\n", n);
    std::fflush(stdout);
  }
  return 0;
}
