// Takes a turn of the telemetry hand-off as a writer would and stays in it
// until it is killed: "claimed" claims the turn and writes half a line,
// "unclaimed" only takes the read event. Prints "holding" once there.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "TelemetryHelper/HandoffTurn.h"
#include "TelemetryHelper/QSharedMemory.h"
#include "platform/Waits.h"

int main(int argc, char** argv) {
  const bool claim = argc > 1 && std::strcmp(argv[1], "claimed") == 0;
  QSharedMemory* objects = QSharedMemory::Initialize(QSharedMemory::SLAVE);
  if (!objects) return 2;
  if (WaitForSingleObject(g_hTurnLock, 10000) != WAIT_OBJECT_0) return 3;
  if (WaitForSingleObject(g_hReadEvent, 10000) != WAIT_OBJECT_0) return 4;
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
