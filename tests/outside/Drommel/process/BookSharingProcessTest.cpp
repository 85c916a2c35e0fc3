// Two processes on one book: each call commits before it returns, so the
// other process sees it, and a process killed in the middle of its adds
// leaves every entry whose call had returned.
#include <gtest/gtest.h>

#include <sstream>
#include <set>

#include "tests/outside/Drommel/BookFixture.h"
#include "tests/support/ChildProcess.h"

namespace drommeltest {
namespace {

class BookSharingProcessTest : public BookFixture {
 protected:
  std::vector<std::string> PeerArguments(int first, int count) {
    return {(testsupport::BuildBinDirectory() / "Drommel.dll").string(),
            "add",
            machine.Path("book.qpb2").string(),
            std::to_string(first),
            std::to_string(count)};
  }

  static std::filesystem::path Peer() { return testsupport::BuildBinDirectory() / "DrommelBookPeer"; }

  // The names of the entries the open book holds now.
  std::set<std::u16string> Names() {
    std::set<std::u16string> names;
    for (int id : testsupport::EnumerateWide(library, &wide)) {
      TestEntry entry;
      if (GetWide(entry, u"", u"", id) == DROMMEL_OK) names.insert(entry->name);
    }
    return names;
  }
};

TEST_F(BookSharingProcessTest, ASecondProcessSeesTheFirstOnesNewEntry) {
  CreateNewBook();
  ASSERT_EQ(AddWide(u"Mine", u"1"), DROMMEL_OK);
  const auto arguments = PeerArguments(7, 1);
  testsupport::ChildProcess peer(Peer(), arguments);
  ASSERT_EQ(peer.Wait(), 0) << peer.Errors();
  // This process still has the book open and sees the other's entry.
  EXPECT_EQ(Names(), (std::set<std::u16string>{u"Mine", u"Peer 7"}));
  EXPECT_EQ(AddWide(u"Peer 7", u"7"), DROMMEL_ERROR_ENTRY_EXISTS);
}

TEST_F(BookSharingProcessTest, AProcessKilledDuringAddsLeavesEveryEntryWhoseCallReturned) {
  CreateNewBook();
  CloseWide(wide);
  const auto arguments = PeerArguments(1, 2000);
  testsupport::ChildProcess peer(Peer(), arguments);
  ASSERT_TRUE(peer.WaitForOutput("added 40\n")) << peer.Errors();
  peer.Kill();
  peer.Wait();

  // The last whole "added <n>" line: a line cut by the kill is not counted.
  int lastReturned = 0;
  std::istringstream output(peer.Output());
  std::string line;
  while (std::getline(output, line) && !output.eof()) {
    if (line.rfind("added ", 0) == 0) lastReturned = std::stoi(line.substr(6));
  }
  ASSERT_GE(lastReturned, 40);

  ASSERT_EQ(library.OpenWide(&wide, WidePath("book.qpb2"), DROMMEL_OPEN_READ_WRITE), DROMMEL_OK);
  const auto names = Names();
  for (int n = 1; n <= lastReturned; ++n) {
    const std::string number = std::to_string(n);
    EXPECT_TRUE(names.count(u"Peer " + std::u16string(number.begin(), number.end()))) << n;
  }
  EXPECT_LE(names.size(), static_cast<std::size_t>(lastReturned) + 1) << "at most the call in flight more";
  EXPECT_EQ(AddWide(u"After", u"1"), DROMMEL_OK) << "the book is usable after the kill";
}

}  // namespace
}  // namespace drommeltest
