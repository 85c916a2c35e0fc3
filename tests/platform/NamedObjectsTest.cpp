/*
 * Checks named events, mutexes and sections across real processes: the parent holds handles itself
 * while a peer program, started as a child, uses the same names. The fixture gives a test its own
 * temporary machine directory, and StartAndAwait blocks until the child has signalled an event
 * made beforehand, so that the parent does not act too early. Exit codes and printed output carry
 * the child's findings back. Other tests look at the files behind the objects: where they lie,
 * which ones are refused, and what remains when a holder is killed.
 */
#include "platform/NamedObjects.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Events.h"
#include "platform/MachineDirectory.h"
#include "platform/Mutexes.h"
#include "platform/Sections.h"
#include "platform/TextConversion.h"
#include "platform/Waits.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/WaitUntil.h"

namespace {

using testsupport::ChildProcess;

std::filesystem::path Peer() { return testsupport::BuildBinDirectory() / "NamedObjectPeer"; }

class NamedObjectsTest : public ::testing::Test {
 protected:
  // A child that runs a peer command and signals a ready event; answers once
  // the child has signalled.
  std::unique_ptr<ChildProcess> StartAndAwait(const std::vector<std::string>& arguments, const char* readyName) {
    // Created before the child starts, so that the signal cannot come before there is an event to
    // take it. The checks are EXPECT and not ASSERT, because a failed ASSERT returns without a
    // value and this method has to hand back the child.
    HANDLE ready = CreateEventW(nullptr, FALSE, FALSE, platform::Utf8ToUtf16(readyName).c_str());
    EXPECT_NE(ready, nullptr);
    auto child = std::make_unique<ChildProcess>(Peer(), arguments);
    EXPECT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0) << child->Errors();
    CloseHandle(ready);
    return child;
  }

  // The kind is the file's suffix with its dot: the name Same and the kind .event give Same.event
  // in the current user's folder. The name is encoded first, so that separators in it do not lead
  // to another folder.
  static std::filesystem::path UserObjectFile(const std::u16string& name, const char* kind) {
    return platform::CurrentUserObjectsFolder() / (platform::EncodeNameComponent(name) + kind);
  }

  testsupport::TempMachineDirectory m_machine;
};

TEST_F(NamedObjectsTest, EventSignalsAnotherProcessBothWays) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Test.Event");
  ASSERT_NE(event, nullptr);
  // CreateEventW also succeeds on an event that exists already; the last error tells that this
  // call made a new one.
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

  // It does not matter whether the child begins to wait before or after SetEvent: a signalled
  // auto-reset event stays signalled until a wait takes it.
  ChildProcess waiter(Peer(), {"wait-event", "Test.Event", "10000"});
  ASSERT_TRUE(SetEvent(event));
  EXPECT_EQ(waiter.Wait(), 0) << waiter.Errors();

  ChildProcess setter(Peer(), {"set-event", "Test.Event"});
  EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
  EXPECT_EQ(setter.Wait(), 0);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // auto-reset: taken
  CloseHandle(event);
}

TEST_F(NamedObjectsTest, AutoResetEventLetsOneProcessThroughPerSignal) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Local\\Test.Turns");
  ASSERT_NE(event, nullptr);
  ChildProcess first(Peer(), {"wait-event", "Test.Turns", "10000"});
  ChildProcess second(Peer(), {"wait-event", "Test.Turns", "10000"});
  SetEvent(event);
  auto bothRunning = [&] { return first.Running() && second.Running(); };
  // One signal may release just one waiter. This wait ends when either child has exited, and the
  // pause after it gives the other one time to exit too if it was wrongly let through.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !bothRunning(); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(first.Running() || second.Running());  // the other still waits
  SetEvent(event);
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);
  CloseHandle(event);
}

TEST_F(NamedObjectsTest, SectionBytesAreSharedWithAnotherProcess) {
  HANDLE section = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x10000, u"Test.Section");
  ASSERT_NE(section, nullptr);
  // A length of 0 maps from the offset to the end of the section, here the full 0x10000 bytes.
  auto* view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  HANDLE written = CreateEventW(nullptr, FALSE, FALSE, u"Test.Written");

  ChildProcess writer(Peer(), {"write-section", "Test.Section", "from the child", "Test.Written"});
  ASSERT_EQ(WaitForSingleObject(written, 10000), WAIT_OBJECT_0) << writer.Errors();
  // The view was mapped before the child wrote, so the text must appear in it without mapping
  // again. Reading before the event has come could miss the write.
  EXPECT_STREQ(view, "from the child");
  EXPECT_EQ(writer.Wait(), 0);

  // Written before the reader is started, so this direction needs no event.
  std::strcpy(view, "from the parent");
  ChildProcess reader(Peer(), {"read-section", "Test.Section"});
  EXPECT_EQ(reader.Wait(), 0);
  EXPECT_EQ(reader.Output(), "from the parent");

  // A second create of the name opens the same section, with its own size.
  HANDLE again = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0x20000, u"Test.Section");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The section keeps the 0x10000 bytes of its first creation. The second create did not enlarge
  // it, so a view of 0x20000 bytes does not fit.
  EXPECT_EQ(MapViewOfFile(again, FILE_MAP_READ, 0, 0, 0x20000), nullptr);
  CloseHandle(again);
  UnmapViewOfFile(view);
  CloseHandle(section);
  CloseHandle(written);
}

TEST_F(NamedObjectsTest, MutexOfAKilledProcessIsFreeForTheNext) {
  struct Case {
    bool parentKeepsHandle;  // the object lives on through the holder's death
    const char* nextSees;
  };
  // With a handle in the parent the mutex outlives its killed owner, and the next taker learns
  // that it was abandoned. Without one the object ends with its last holder, and the next process
  // sees nothing of the earlier owner.
  const Case cases[] = {{true, "abandoned"}, {false, "object"}};
  for (const Case& c : cases) {
    // Created unowned (FALSE), since the child has to be the one that takes it.
    HANDLE mine = c.parentKeepsHandle ? CreateMutexW(nullptr, FALSE, u"Global\\Test.Mutex") : nullptr;
    auto holder = StartAndAwait({"hold-mutex", "Global\\Test.Mutex", "Test.Ready"}, "Test.Ready");
    if (mine) {
      EXPECT_EQ(WaitForSingleObject(mine, 0), WAIT_TIMEOUT);  // the holder has it
    }
    // SIGKILL cannot be caught, so the holder has no chance to release the mutex. Its end is
    // reported the way a shell does it, as 128 + 9 = 137.
    holder->Kill(SIGKILL);
    EXPECT_EQ(holder->Wait(), 128 + SIGKILL);

    ChildProcess next(Peer(), {"take-mutex", "Global\\Test.Mutex"});
    EXPECT_EQ(next.Wait(), 0);
    EXPECT_EQ(next.Output(), std::string(c.nextSees) + "\n") << c.parentKeepsHandle;
    // Closed after the next process has run; closing it earlier would turn the first case into the
    // second.
    if (mine) CloseHandle(mine);
  }
}

TEST_F(NamedObjectsTest, NamesLiveInTheirNamespaceAndStayInTheirFolder) {
  // Manual-reset events (TRUE), so that a successful wait does not use up the signal and the
  // handles can be compared by waiting on them.
  HANDLE local = CreateEventW(nullptr, TRUE, FALSE, u"Same");
  HANDLE global = CreateEventW(nullptr, TRUE, FALSE, u"Global\\Same");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // a different object
  HANDLE localAgain = CreateEventW(nullptr, TRUE, FALSE, u"Local\\Same");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  SetEvent(local);
  EXPECT_EQ(WaitForSingleObject(localAgain, 0), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(global, 0), WAIT_TIMEOUT);

  EXPECT_TRUE(std::filesystem::exists(UserObjectFile(u"Same", ".event")));
  EXPECT_TRUE(std::filesystem::exists(platform::MachineObjectsFolder() / "Same.event"));
  EXPECT_EQ(std::filesystem::status(UserObjectFile(u"Same", ".event")).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Forward slashes are part of the name and get encoded into one file name in the user's folder,
  // so the name cannot climb out of it. A backslash sets off a namespace prefix, and a is not one,
  // hence the refusal of a\b below.
  HANDLE sneaky = CreateEventW(nullptr, TRUE, FALSE, u"../../registry/x");
  ASSERT_NE(sneaky, nullptr);
  EXPECT_TRUE(std::filesystem::exists(UserObjectFile(u"../../registry/x", ".event")));
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"a\\b"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

  for (HANDLE handle : {local, global, localAgain, sneaky}) CloseHandle(handle);
  EXPECT_FALSE(std::filesystem::exists(UserObjectFile(u"Same", ".event")));  // the last holder removed it
}

TEST_F(NamedObjectsTest, ObjectFilesThatAnotherUserCouldHaveTouchedAreRefused) {
  struct Case {
    const char* name;
    // Puts something at the path where the object's file would go, before the object is first
    // created or opened.
    std::function<void(const std::filesystem::path&)> plant;
    bool needsRoot;
  };
  const Case cases[] = {
      {"OtherOwner",
       [](const std::filesystem::path& file) {
         ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
         // A failed ASSERT leaves just this lambda, not the test. The case runs as root, user 0,
         // so user 65534 is sure to be somebody else.
         ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
       },
       true},
      {"GroupReadable",
       [](const std::filesystem::path& file) {
         ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
         ::chmod(file.c_str(), 0640);
       },
       false},
      {"Link", [](const std::filesystem::path& file) { std::filesystem::create_symlink("/tmp", file); }, false},
      {"Folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }, false},
  };
  for (const Case& c : cases) {
    // Giving a file to another user needs root, so the case is left out for others instead of
    // failing.
    if (c.needsRoot && ::geteuid() != 0) {
      std::cout << "not root: cannot plant a file of another user for " << c.name << "\n";
      continue;
    }
    const std::u16string name = platform::Utf8ToUtf16(c.name);
    c.plant(UserObjectFile(name, ".mutex"));
    // Create must refuse as well, and neither adopt nor replace what lies there.
    // ERROR_ACCESS_DENIED keeps this apart from a name that simply does not exist.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, name.c_str()), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
    EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, name.c_str()), nullptr) << c.name;
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << c.name;
  }
}

TEST_F(NamedObjectsTest, FileLeftByAKilledProcessIsNoLiveObject) {
  auto creator = StartAndAwait({"create-event", "Test.Left", "Test.Ready"}, "Test.Ready");
  // The name opens while its creator lives. The handle is closed before the kill, because it would
  // otherwise keep the event alive and the later open would succeed.
  HANDLE open = OpenEventW(SYNCHRONIZE, FALSE, u"Test.Left");
  ASSERT_NE(open, nullptr);
  CloseHandle(open);
  creator->Kill(SIGKILL);
  // The process has to be gone before the checks below, as it counts as a holder until then.
  creator->Wait();
  ASSERT_TRUE(std::filesystem::exists(UserObjectFile(u"Test.Left", ".event")));

  // The file is still there, but without a living holder it must not count as an event, neither
  // for opening nor for creating.
  EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Test.Left"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, u"Test.Left");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);  // started afresh, not the manual-reset one
  CloseHandle(fresh);

  auto again = StartAndAwait({"create-event", "Test.Left", "Test.Ready"}, "Test.Ready");
  again->Kill(SIGKILL);
  again->Wait();
  EXPECT_TRUE(platform::RemoveNamedObject(platform::NamedObjectKind::Event, u"Test.Left"));
  EXPECT_FALSE(std::filesystem::exists(UserObjectFile(u"Test.Left", ".event")));
  EXPECT_TRUE(platform::RemoveNamedObject(platform::NamedObjectKind::Event, u"Test.Left"));  // nothing to remove
}

}  // namespace
