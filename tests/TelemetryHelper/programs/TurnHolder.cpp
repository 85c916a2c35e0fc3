// Takes a turn of the telemetry hand-off as a writer would and stays in it
// until it is killed: "claimed" claims the turn and writes half a line,
// "unclaimed" only takes the read event. It may start before the master: it
// waits (up to a minute) until a master has made its objects. Prints
// "holding" once in its turn.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "TelemetryHelper/HandoffTurn.h"
#include "TelemetryHelper/QSharedMemory.h"
#include "platform/Sections.h"
#include "platform/Waits.h"

namespace {

constexpr DWORD kLongestWaitMs = 60000;

// A master makes the turn section after its events and its line section,
// all of which a writer needs.
bool WaitForMastersObjects() {
  for (DWORD waited = 0; waited < kLongestWaitMs; waited += 10) {
    if (HANDLE turnSection = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, QSharedMemory::TURN_SECTION_NAME)) {
      CloseHandle(turnSection);
      return true;
    }
    ::usleep(10000);
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool claim = argc > 1 && std::strcmp(argv[1], "claimed") == 0;
  if (!WaitForMastersObjects()) return 1;
  QSharedMemory* objects = QSharedMemory::Initialize(QSharedMemory::SLAVE);
  if (!objects) return 2;
  if (WaitForSingleObject(g_hTurnLock, kLongestWaitMs) != WAIT_OBJECT_0) return 3;
  if (WaitForSingleObject(g_hReadEvent, kLongestWaitMs) != WAIT_OBJECT_0) return 4;
  if (claim) {
    telemetry::HandoffTurn turn(g_pTurn);
    const telemetry::TurnState state = turn.Load();
    if (state.phase != telemetry::TurnPhase::Open ||
        !turn.Move(state, {state.turn, telemetry::TurnPhase::Writing})) {
      return 5;
    }
    const char16_t half[] = u"Print|PrintEventType:Default 1 \"id|half";
    std::memcpy(g_pBuffer, half, sizeof(half) - sizeof(char16_t));
  }
  std::puts("holding");
  std::fflush(stdout);
  for (;;) ::pause();
}
