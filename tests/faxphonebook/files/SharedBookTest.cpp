// Which books count as shared: by drive, by a share path, by "-^", and by
// the network file system check.
#include "faxphonebook/files/SharedBook.h"

#include <gtest/gtest.h>

#include "tests/support/TempMachineDirectory.h"

namespace {

// These two replace the real file system check, so the results do not depend on the machine's
// drives. With this one, a book counts as shared only through its path or the request.
bool NeverOnNetwork(const CQString&) { return false; }
bool AlwaysOnNetwork(const CQString&) { return true; }

TEST(SharedBookTest, ByPathByRequestAndByFileSystem) {
  // The drive letters C and F are local, while G, H and z are shared, the last also showing that
  // case does not matter. A path with one leading backslash is no share path; it takes two.
  const struct {
    const char16_t* path;
    bool readOnlyRequest;
    NetworkFileSystemCheck check;
    bool shared;
  } cases[] = {
      {u"C:\\Books\\a.qpb2", false, NeverOnNetwork, false}, {u"F:\\a.qpb2", false, NeverOnNetwork, false},
      {u"G:\\a.qpb2", false, NeverOnNetwork, true},         {u"H:\\a.qpb2", false, NeverOnNetwork, true},
      {u"z:\\a.qpb2", false, NeverOnNetwork, true},         {u"\\\\srv\\share\\a.qpb2", false, NeverOnNetwork, true},
      {u"C:\\Books\\a.qpb2", true, NeverOnNetwork, true},   {u"C:\\Books\\a.qpb2", false, AlwaysOnNetwork, true},
      {u"\\Books\\a.qpb2", false, NeverOnNetwork, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSharedBook(c.path, c.readOnlyRequest, c.check), c.shared) << CQString(c.path).ToUtf8();
  }
}

TEST(SharedBookTest, ALocalTemporaryFolderIsNotOnANetworkFileSystem) {
  testsupport::TempMachineDirectory machine;
  EXPECT_FALSE(IsOnNetworkFileSystem(CQString(machine.WindowsPath("book.qpb2"))));
  // The check is left out here, so the default one decides.
  EXPECT_FALSE(IsSharedBook(CQString(machine.WindowsPath("book.qpb2")), false));
}

}  // namespace
