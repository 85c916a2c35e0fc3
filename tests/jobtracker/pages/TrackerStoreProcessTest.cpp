// The per-user store the tracker window keeps its values in, across real
// processes: a value the user wrote is read back by the user's second
// process, and not by a process of another user.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "outside/Brannel/User.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// What the peer printed; its exit code goes to exitCode.
std::string ReadInPeer(const std::vector<std::string>& arguments, int& exitCode) {
  testsupport::ChildProcess peer(testsupport::BuildBinDirectory() / "TrackerStorePeer", arguments);
  exitCode = peer.Wait();
  return peer.Output();
}

TEST(TrackerStoreProcessTest, ValueIsSeenByTheUsersSecondProcessOnly) {
  testsupport::TempMachineDirectory machine;
  const User user(u"PrinterDriver");
  ASSERT_TRUE(user.StoreUserDataLongInRegistry(u"JobTracker", u"PosTL", false, 6553650, true));

  int exitCode = -1;
  EXPECT_EQ(ReadInPeer({"PosTL"}, exitCode), "6553650\n");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(ReadInPeer({"PosBR"}, exitCode), "absent\n");

  if (::geteuid() != 0) GTEST_SKIP() << "running a process as another user needs root";
  // Another user has a store of its own, or none it may read: either way
  // the value is not there (a process that cannot even reach the machine
  // folder ends without printing it).
  const std::string otherUser = ReadInPeer({"PosTL", "4242"}, exitCode);
  EXPECT_EQ(otherUser.find("6553650"), std::string::npos) << otherUser;
  EXPECT_NE(exitCode, 3) << "the peer could not become the other user";
}

}  // namespace
