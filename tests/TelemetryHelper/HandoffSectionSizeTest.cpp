// The hand-off section is used only when it has exactly its size. A section
// of the name that was made beforehand with another size is refused by both
// sides of the hand-off and by a master that retires earlier objects: its
// bytes are never scanned or written past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "TelemetryHelper/HandoffTurn.h"
#include "TelemetryHelper/QSharedMemory.h"
#include "platform/Events.h"
#include "platform/Sections.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using telemetry::HandoffTurn;
using telemetry::TurnPhase;
using telemetry::TurnState;

constexpr DWORD kExact = QSharedMemory::SECTION_BYTES;

struct SizeCase {
  const char* name;
  DWORD bytes;
};

void PrintTo(const SizeCase& size, std::ostream* out) { *out << size.name << " (" << size.bytes << " bytes)"; }

const SizeCase kOtherSizes[] = {
    {"OnePage", 4096},
    {"TwoBytesShort", kExact - 2},
    {"TwoBytesLonger", kExact + 2},
    {"Double", 2 * kExact},
};

// Named objects that the test makes, held until its end.
class HandoffSectionTest : public ::testing::Test {
 protected:
  ~HandoffSectionTest() override {
    for (HANDLE handle : m_handles) CloseHandle(handle);
  }

  HANDLE Keep(HANDLE handle) {
    EXPECT_NE(handle, nullptr);
    m_handles.push_back(handle);
    return handle;
  }

  // The line section, with line at its start.
  void MakeLineSection(DWORD bytes, const std::u16string& line) {
    HANDLE section = Keep(
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, bytes, QSharedMemory::SECTION_NAME));
    auto* view = static_cast<WCHAR*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    std::memcpy(view, line.c_str(), (line.size() + 1) * sizeof(WCHAR));
    UnmapViewOfFile(view);
  }

  // What a serving master leaves for a slave: both events and the turn word
  // in the given state.
  void MakeMastersOtherObjects(TurnState state) {
    Keep(CreateEventW(nullptr, FALSE, FALSE, QSharedMemory::WRITE_EVENT_NAME));
    Keep(CreateEventW(nullptr, FALSE, FALSE, QSharedMemory::READ_EVENT_NAME));
    HANDLE turnSection = Keep(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                 HandoffTurn::SECTION_BYTES, QSharedMemory::TURN_SECTION_NAME));
    m_turnView = MapViewOfFile(turnSection, FILE_MAP_ALL_ACCESS, 0, 0, 0);
    ASSERT_NE(m_turnView, nullptr);
    HandoffTurn(m_turnView).Store(state);
  }

  TurnState TurnNow() const { return HandoffTurn(m_turnView).Load(); }

  void TearDown() override {
    if (m_turnView) UnmapViewOfFile(m_turnView);
  }

  testsupport::TempMachineDirectory m_machine;
  std::vector<HANDLE> m_handles;
  void* m_turnView = nullptr;
};

const std::u16string kLine = u"Print|PrintEventType:Default 1 id|waiting; n|1;";

class HandoffSectionSizeTest : public HandoffSectionTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(HandoffSectionSizeTest, NeitherSideOpensASectionOfAnotherSize) {
  MakeLineSection(GetParam().bytes, kLine);
  MakeMastersOtherObjects({1, TurnPhase::Open});
  for (const int mode : {QSharedMemory::MASTER, QSharedMemory::SLAVE}) {
    QSharedMemory* objects = QSharedMemory::Initialize(mode);
    EXPECT_EQ(objects, nullptr) << "mode " << mode;
    delete objects;
    EXPECT_EQ(g_pBuffer, nullptr);
    EXPECT_EQ(g_hSharedMemory, nullptr);
  }
}

TEST_P(HandoffSectionSizeTest, ALineWaitingInASectionOfAnotherSizeIsNotTaken) {
  MakeLineSection(GetParam().bytes, kLine);
  MakeMastersOtherObjects({7, TurnPhase::Written});
  EXPECT_EQ(QSharedMemory::RetireObjectsOfEarlierMaster(), std::nullopt);
  // Still the writer's to take back.
  EXPECT_EQ(TurnNow(), (TurnState{7, TurnPhase::Written}));
}

INSTANTIATE_TEST_SUITE_P(Sizes, HandoffSectionSizeTest, ::testing::ValuesIn(kOtherSizes),
                         [](const auto& info) { return std::string(info.param.name); });

// The same objects with the section at its own size serve as before.
TEST_F(HandoffSectionTest, ASectionOfItsOwnSizeIsUsed) {
  MakeLineSection(kExact, kLine);
  MakeMastersOtherObjects({7, TurnPhase::Written});
  EXPECT_EQ(QSharedMemory::RetireObjectsOfEarlierMaster(), kLine);
  EXPECT_EQ(TurnNow().phase, TurnPhase::Closed);

  HandoffTurn(m_turnView).Store({1, TurnPhase::Open});
  for (const int mode : {QSharedMemory::MASTER, QSharedMemory::SLAVE}) {
    QSharedMemory* objects = QSharedMemory::Initialize(mode);
    EXPECT_NE(objects, nullptr) << "mode " << mode;
    delete objects;
  }
}

}  // namespace
