// Hand-offs that go wrong: a writer or the master dies, objects are left
// from a crashed run, squatted by another user or made with another size.
// Every event of a process that lives on still arrives exactly once.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "TelemetryHelper/QSharedMemory.h"
#include "platform/MachineDirectory.h"
#include "platform/NamedObjects.h"
#include "platform/Sections.h"
#include "tests/TelemetryHelper/TelemetryTestSupport.h"
#include "tests/support/TestFiles.h"

namespace telemetrytest {
namespace {

using testsupport::ChildProcess;

const char* const kObjectFiles[] = {
    "QlvOrgV3DrvTelemHlprLock.mutex",       "Qlv%2EOrg%2ETelem%2EQSMem%2EWriteEvent.event",
    "Qlv%2EOrg%2ETelem%2EQSMem%2EReadEvent.event", "Qlv%2EOrg%2ETelem%2EQSMem%2EImpl.section",
    "Qlv%2EOrg%2ETelem%2EQSMem%2ETurn.section",    "Qlv%2EOrg%2ETelem%2EQSMem%2ETurnLock.mutex",
};

struct Outcome {
  std::vector<std::string> ids;
  std::map<long long, std::string> idOfProcess;
};

class HandoffRecoveryProcessTest : public TelemetryProcessTest {
 protected:
  // Starts a master and waits until it has sent its own line.
  std::unique_ptr<ChildProcess> StartServingMaster(const std::string& id, const Waits& waits) {
    auto master = StartHelper(PrintEventArguments(id), waits);
    EXPECT_TRUE(WaitForId(id)) << "the master did not send its own line";
    return master;
  }

  // Answers how many processes sent events: fewer than count when the
  // lines were handed over to a master.
  int ExpectBurstDelivered(const std::string& prefix, int count, const std::vector<std::string>& earlierIds = {}) {
    auto started = StartBurst(prefix, count);
    std::vector<std::string> ids = earlierIds;
    std::map<long long, std::string> idOfProcess;
    for (auto& [child, id] : started) {
      ids.push_back(id);
      idOfProcess[child->Pid()] = id;
      EXPECT_EQ(child->Wait(std::chrono::seconds(60)), 0) << id;
    }
    const auto records = ReadSink();
    ExpectEachIdOnce(records, ids);
    std::vector<SinkRecord> burst;
    for (const auto& record : records) {
      if (idOfProcess.count(record.process)) burst.push_back(record);
    }
    return ExpectSendersSendOwnLineFirst(burst, idOfProcess);
  }
};

// A writer dies in its turn, before or after it claimed it, with or without
// other writers waiting behind it.
class WriterDiesInTurnTest : public HandoffRecoveryProcessTest,
                             public ::testing::WithParamInterface<std::tuple<std::string, int>> {};

TEST_P(WriterDiesInTurnTest, TheTurnIsFreedAndEveryOtherEventArrivesOnce) {
  const auto [variant, waiting] = GetParam();
  Waits waits;
  // The master must still serve when the holder takes its turn; the holder
  // runs before the master starts and only waits for its objects, so this is
  // a wide margin even on a loaded machine.
  waits.idleMs = 5000;
  ChildProcess holder(testsupport::BuildBinDirectory() / "TunvikTurnHolder", {std::string(variant)});
  auto master = StartServingMaster("master", waits);
  ASSERT_TRUE(holder.WaitForOutput("holding")) << holder.Errors();

  auto slaves = StartBurst("slave", waiting, waits);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  holder.Kill(SIGKILL);
  holder.Wait();

  std::vector<std::string> ids = {"master"};
  for (auto& [child, id] : slaves) {
    ids.push_back(id);
    EXPECT_EQ(child->Wait(std::chrono::seconds(60)), 0) << id;
  }
  // The master is not held up by the dead writer: it ends after its idle
  // time once the others are served.
  EXPECT_EQ(master->Wait(), 0);
  ExpectEachIdOnce(ReadSink(), ids);
}

INSTANTIATE_TEST_SUITE_P(Turns, WriterDiesInTurnTest,
                         ::testing::Combine(::testing::Values(std::string("claimed"), std::string("unclaimed")),
                                            ::testing::Values(0, 10)),
                         [](const auto& info) {
                           return std::get<0>(info.param) + "With" +
                                  std::to_string(std::get<1>(info.param)) + "Waiting";
                         });

TEST_F(HandoffRecoveryProcessTest, MasterKilledWhileSlavesWaitLeavesNoEventUndelivered) {
  Waits masterWaits;
  masterWaits.idleMs = 30000;
  auto master = StartServingMaster("master", masterWaits);
  master->Kill(SIGSTOP);  // it stops serving; later processes wait for it

  Waits waits;
  waits.handoffMs = 1500;
  auto slaves = StartBurst("slave", 10, waits);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  master->Kill(SIGKILL);
  master->Wait();

  std::vector<std::string> ids = {"master"};
  for (auto& [child, id] : slaves) {
    ids.push_back(id);
    EXPECT_EQ(child->Wait(std::chrono::seconds(60)), 0) << id;
  }
  ExpectEachIdOnce(ReadSink(), ids);
}

TEST_F(HandoffRecoveryProcessTest, ObjectsLeftByACrashedRunDoNotStopTheNextOnes) {
  Waits waits;
  waits.idleMs = 30000;
  auto crashed = StartServingMaster("crashed", waits);
  crashed->Kill(SIGKILL);
  crashed->Wait();
  ASSERT_TRUE(std::filesystem::exists(ObjectsFolder() / kObjectFiles[0])) << "the crash left its objects";
  // One of the files is even damaged.
  testsupport::WriteWholeFile(ObjectsFolder() / kObjectFiles[4], "garbage");

  EXPECT_LT(ExpectBurstDelivered("after-crash", 10, {"crashed"}), 10);
}

// While a master serves, the hand-off section's name is given to a smaller
// section. A later process does not write its line there (where the master
// would never see it): it sends the line itself.
TEST_F(HandoffRecoveryProcessTest, ASectionMadeSmallerIsNotUsedAndItsWriterSendsItself) {
  Waits masterWaits;
  masterWaits.idleMs = 600000;  // it serves until the test ends it
  auto master = StartServingMaster("master", masterWaits);
  ASSERT_TRUE(platform::RemoveNamedObject(platform::NamedObjectKind::Section, QSharedMemory::SECTION_NAME));
  HANDLE smaller = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096,
                                      QSharedMemory::SECTION_NAME);
  ASSERT_NE(smaller, nullptr);

  Waits waits;
  waits.handoffMs = 1500;
  auto writer = StartHelper(PrintEventArguments("writer"), waits);
  EXPECT_EQ(writer->Wait(), 0);
  master->Kill(SIGKILL);
  master->Wait();
  CloseHandle(smaller);

  const auto records = ReadSink();
  ExpectEachIdOnce(records, {"master", "writer"});
  for (const auto& record : records) {
    if (record.Id() == "writer") {
      EXPECT_EQ(record.process, writer->Pid()) << "the writer's line was handed over";
    }
  }
}

TEST_F(HandoffRecoveryProcessTest, ObjectsSquattedByAnotherUserAreRefusedAndReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
  ASSERT_EQ(platform::CurrentUserObjectsFolder(), ObjectsFolder());
  for (const char* name : kObjectFiles) {
    const std::filesystem::path file = ObjectsFolder() / name;
    testsupport::WriteWholeFile(file, std::string(8192, '\0'));
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
  }
  EXPECT_LT(ExpectBurstDelivered("squatted", 10), 10);
  for (const char* name : kObjectFiles) {
    std::error_code error;
    const auto status = std::filesystem::status(ObjectsFolder() / name, error);
    EXPECT_FALSE(std::filesystem::exists(status)) << name << " is left behind";
  }
}

}  // namespace
}  // namespace telemetrytest
