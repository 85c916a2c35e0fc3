// Windows reached from another process of the same user: found by class
// name, messages run on the window's thread and answered, only what the
// window allows, nothing from another user, nothing after a kill.
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using testsupport::ChildProcess;

// StartPeer's default argument spells the same name in UTF-8. The two must stay equal, or the
// lookups below miss the peer.
constexpr const char16_t* kClass = u"Peer Window Class-10.1.2.3";

class WindowEndpointProcessTest : public ::testing::Test {
 protected:
  // Blocks until the peer prints "ready", which it does only once its window exists and its three
  // allowed messages are set, so a lookup right after cannot run ahead of it. The check is an
  // EXPECT because an ASSERT cannot be used in a function that returns a value.
  std::unique_ptr<ChildProcess> StartPeer(const std::string& className = "Peer Window Class-10.1.2.3") {
    auto peer = std::make_unique<ChildProcess>(testsupport::BuildBinDirectory() / "WindowEndpointPeer",
                                               std::vector<std::string>{className});
    EXPECT_TRUE(peer->WaitForOutput("ready")) << peer->Errors();
    return peer;
  }

  // Built from the effective user id, so for root it ends in users/0/windows, the path the last
  // test opens up folder by folder.
  std::filesystem::path EndpointFolder() const {
    return m_machine.Root() / "users" / std::to_string(::geteuid()) / "windows";
  }

  // Lives in the fixture and so outlasts the peers, which are locals of the test bodies and still
  // use the directory while they run.
  testsupport::TempMachineDirectory m_machine;
};

TEST_F(WindowEndpointProcessTest, FoundByClassNameWithoutCaseAndAnswered) {
  auto peer = StartPeer();
  HWND window = FindWindowW(u"PEER WINDOW CLASS-10.1.2.3", nullptr);
  ASSERT_NE(window, nullptr);
  // The peer's window is message-only, so it has to turn up under HWND_MESSAGE as well, and as the
  // same handle.
  EXPECT_EQ(FindWindowExW(HWND_MESSAGE, nullptr, kClass, nullptr), window);
  EXPECT_EQ(SendMessageW(window, WM_APP, 40, 2), 42);
  DWORD_PTR result = 0;
  // The return value only says that the message was answered. The answer itself, 7 + 8 = 15, comes
  // back through result.
  EXPECT_NE(SendMessageTimeoutW(window, WM_APP, 7, 8, SMTO_BLOCK, 30000, &result), 0);
  EXPECT_EQ(result, 15u);
  EXPECT_EQ(FindWindowW(u"Peer Window Class-10.1.2.4", nullptr), nullptr);
  EXPECT_EQ(FindWindowW(kClass, u"peer"), nullptr) << "a window of another process is found by class alone";
  // The peer destroys its window, WM_DESTROY posts the quit message, the loop ends and main
  // returns 0, which Wait then sees.
  SendMessageW(window, WM_APP + 2, 0, 0);
  EXPECT_EQ(peer->Wait(), 0);
  EXPECT_EQ(FindWindowW(kClass, nullptr), nullptr);
}

TEST_F(WindowEndpointProcessTest, CopyDataArrivesWithinItsSizeOnTheWindowThread) {
  auto peer = StartPeer();
  HWND window = FindWindowW(kClass, nullptr);
  ASSERT_NE(window, nullptr);
  // The sizes are empty, one byte, one below the largest and the largest accepted. All bytes are
  // 3, so 4096 bytes give 100 + 4096 + 12288 = 16484. A procedure run on a wrong thread would
  // answer -1 instead.
  for (DWORD size : {0u, 1u, 4095u, 4096u}) {
    SCOPED_TRACE(size);
    std::vector<unsigned char> bytes(size, 3);
    COPYDATASTRUCT copy{100, size, size == 0 ? nullptr : bytes.data()};
    EXPECT_EQ(SendMessageW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy)),
              static_cast<LRESULT>(100 + size + 3 * size));
  }
  // One byte over the largest size that passes above.
  std::vector<unsigned char> tooMany(4097, 1);
  COPYDATASTRUCT overlong{0, 4097, tooMany.data()};
  DWORD_PTR result = 0;
  EXPECT_EQ(SendMessageTimeoutW(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&overlong), 0, 30000, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An exit code of 0 also shows that the peer was still running its loop after the refused
  // message.
  SendMessageW(window, WM_APP + 2, 0, 0);
  EXPECT_EQ(peer->Wait(), 0);
}

TEST_F(WindowEndpointProcessTest, OnlyAllowedMessagesReachTheWindow) {
  auto peer = StartPeer();
  HWND window = FindWindowW(kClass, nullptr);
  ASSERT_NE(window, nullptr);
  DWORD_PTR result = 0;
  // The peer's procedure would answer 1 to this message, so a 0 with ERROR_ACCESS_DENIED comes
  // from the filter and not from the window.
  EXPECT_EQ(SendMessageTimeoutW(window, WM_APP + 1, 0, 0, 0, 30000, &result), 0);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // WM_CLOSE is not allowed either: the peer still runs.
  EXPECT_EQ(SendMessageTimeoutW(window, WM_CLOSE, 0, 0, 0, 30000, &result), 0);
  // A delivered WM_CLOSE would reach DefWindowProcW, which destroys the window and so ends the
  // peer's loop.
  EXPECT_TRUE(peer->Running());
  // Messages that carry pointers of this process never leave it.
  EXPECT_EQ(SendMessageTimeoutW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x"), 0, 30000, &result), 0);
  // WM_SETTEXT is not on the peer's allowed list either, yet the error is not ERROR_ACCESS_DENIED:
  // the pointer check decides before the filter does.
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  peer->Kill();
  peer->Wait();
}

TEST_F(WindowEndpointProcessTest, KilledOwnerLeavesNoWindowAndNextOwnerTakesTheName) {
  auto first = StartPeer();
  first->Kill();
  // Waits for the process to be really gone. A killed peer runs no cleanup of its own, so the
  // lookup below has to cope with whatever it left.
  first->Wait();
  EXPECT_EQ(FindWindowW(kClass, nullptr), nullptr);
  auto second = StartPeer();
  HWND window = FindWindowW(kClass, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageW(window, WM_APP, 1, 1), 2);
  second->Kill();
  second->Wait();
}

TEST_F(WindowEndpointProcessTest, EndpointFolderIsPrivate) {
  auto peer = StartPeer();
  const auto status = std::filesystem::status(EndpointFolder());
  // The owner's bits are masked out; group and others must have no right at all, neither read,
  // write nor search.
  EXPECT_EQ(status.permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  peer->Kill();
  peer->Wait();
}

// Root runs the sender as another user, straight at the endpoint's socket
// (the private folder is opened to it for this test): the connection is
// closed unanswered and the window sees nothing.
TEST_F(WindowEndpointProcessTest, SenderOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a process as another user";
  auto peer = StartPeer();
  std::vector<std::filesystem::path> sockets;
  for (const auto& entry : std::filesystem::directory_iterator(EndpointFolder())) sockets.push_back(entry.path());
  // Has to stop the test on failure, because sockets[0] is used below.
  ASSERT_EQ(sockets.size(), 1u);
  // Connecting needs search permission on each folder along the path, so all levels from the
  // machine directory down are opened. "0" is root's user id, the only one that gets this far.
  const std::vector<std::filesystem::path> folders = {m_machine.Root(), m_machine.Root() / "users",
                                                      m_machine.Root() / "users" / "0", EndpointFolder()};
  std::vector<std::filesystem::perms> before;
  for (const auto& folder : folders) {
    // Kept in the order of folders, so the loop that restores them can pair both lists by index.
    before.push_back(std::filesystem::status(folder).permissions());
    std::filesystem::permissions(folder, std::filesystem::perms::all);
  }
  std::filesystem::permissions(sockets[0], std::filesystem::perms::all);

  // The child leaves through _exit on each path. Returning would run the fixture's destructors and
  // the rest of the test run a second time in the copied process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: once the user is no longer root, changing the group would be refused.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", sockets[0].c_str());
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(11);
    // A request that would be answered for the right user: a probe.
    unsigned char probe[40] = {'Q', 'W', 'M', '1'};
    // The result is ignored because the peer may already have closed the connection. MSG_NOSIGNAL
    // keeps that from killing the child with SIGPIPE, which would fail the WIFEXITED check.
    [[maybe_unused]] ssize_t sent = ::send(fd, probe, sizeof probe, MSG_NOSIGNAL);
    unsigned char answer[16];
    // A closed connection gives 0 and a reset one -1; both count as refused. Only received bytes
    // lead to exit code 12.
    const ssize_t got = ::recv(fd, answer, sizeof answer, MSG_WAITALL);
    ::_exit(got > 0 ? 12 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not change user, 11: could not connect, 12: answered";
  // The window still serves its own user.
  for (std::size_t n = 0; n < folders.size(); ++n) std::filesystem::permissions(folders[n], before[n]);
  HWND window = FindWindowW(kClass, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(SendMessageW(window, WM_APP, 2, 3), 5);
  peer->Kill();
  peer->Wait();
}

}  // namespace
