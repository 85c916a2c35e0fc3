#include "TelemetryHelper/QSharedMemory.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "TelemetryHelper/HandoffTurn.h"
#include "TelemetryHelper/TelemetrySettings.h"
#include "TelemetryHelper/TelemetryTrace.h"
#include "platform/Events.h"
#include "platform/Mutexes.h"
#include "platform/NamedObjects.h"
#include "platform/Sections.h"
#include "platform/Waits.h"

HANDLE g_hWriteEvent = nullptr;
HANDLE g_hReadEvent = nullptr;
HANDLE g_hSharedMemory = nullptr;
WCHAR* g_pBuffer = nullptr;
HANDLE g_hInstanceMutex = nullptr;
HANDLE g_hTurnSection = nullptr;
void* g_pTurn = nullptr;
HANDLE g_hTurnLock = nullptr;

namespace {

using telemetry::HandoffTurn;
using telemetry::TurnPhase;
using telemetry::TurnState;
using WriteOutcome = QSharedMemory::WriteOutcome;

constexpr const char* kInitFailed = "Init failed!!! QSharedMemory object can't be created ";

DWORD Remaining(QSharedMemory::Deadline deadline) {
  return telemetry::WaitMilliseconds(
      std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
}

HandoffTurn Turn() { return HandoffTurn(g_pTurn); }

TurnState NextOpen(TurnState state) { return TurnState{state.turn + 1, TurnPhase::Open}; }

[[noreturn]] void FailInitialisation(const char* method, brannel::FormatText message) {
  TELEMETRY_TRACE(method, message, telemetry::LastErrorText());
  TELEMETRY_TRACE("QSharedMemory::QSharedMemory", u"++++QelvoException at QSharedMemory::QSharedMemory : %s",
                  telemetry::LastErrorText());
  throw std::runtime_error(kInitFailed);
}

// Creates (or opens) an auto-reset hand-off event into handle. A slave only
// opens the events of a master: one it had to create is a failure, and is
// closed by Release like every handle already set.
void CreateHandoffEvent(HANDLE& handle, int mode, const WCHAR* name, brannel::FormatText noHandle,
                        brannel::FormatText notExisting) {
  handle = CreateEventW(nullptr, FALSE, FALSE, name);
  if (!handle) FailInitialisation("QSharedMemory::EventInitialize", noHandle);
  if (mode == QSharedMemory::SLAVE && GetLastError() != ERROR_ALREADY_EXISTS) {
    FailInitialisation("QSharedMemory::EventInitialize", notExisting);
  }
}

void CloseIfSet(HANDLE& handle) {
  if (handle) CloseHandle(handle);
  handle = nullptr;
}

// Maps the whole hand-off section when it is exactly SECTION_BYTES long; null
// (with a trace) for a section of another size. Whoever made a section of
// the name first chose its size, and both sides scan and write up to
// SECTION_BYTES from its start. A view of SECTION_BYTES cannot be made of a
// smaller section; a view that starts at SECTION_BYTES can be made only of a
// larger one.
WCHAR* MapHandoffSection(HANDLE section, const char* method) {
  if (void* beyond = MapViewOfFile(section, FILE_MAP_READ, 0, QSharedMemory::SECTION_BYTES, 1)) {
    UnmapViewOfFile(beyond);
    SetLastError(ERROR_INVALID_DATA);
  } else if (void* view = MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, QSharedMemory::SECTION_BYTES)) {
    return static_cast<WCHAR*>(view);
  }
  TELEMETRY_TRACE(method, u"The hand-off section is not one of %d bytes; it is not used (%s)",
                  static_cast<int>(QSharedMemory::SECTION_BYTES), telemetry::LastErrorText());
  return nullptr;
}

// The line in a view of the hand-off section, up to its first NUL unit and
// never past the end of the section.
std::u16string LineInSection(const WCHAR* view) {
  const WCHAR* end = std::find(view, view + QSharedMemory::SECTION_BYTES / sizeof(WCHAR), u'\0');
  return std::u16string(view, end);
}

// The writer's wait after writing: the master answers by opening the next
// turn; until the line is taken it stays Written, and only its writer may
// take it back, once ackWait has passed.
WriteOutcome AwaitTaking(HandoffTurn turn, TurnState written, std::chrono::milliseconds ackWait) {
  const QSharedMemory::Deadline ackDeadline = std::chrono::steady_clock::now() + ackWait;
  for (;;) {
    if (turn.Load() != written) {
      SetEvent(g_hReadEvent);  // pass on the signal this wait may have taken
      return WriteOutcome::Taken;
    }
    const bool woken = WaitForSingleObject(g_hReadEvent, Remaining(ackDeadline)) == WAIT_OBJECT_0;
    if (woken || std::chrono::steady_clock::now() < ackDeadline) continue;
    if (!turn.Move(written, NextOpen(written))) return WriteOutcome::Taken;
    SetEvent(g_hReadEvent);
    TELEMETRY_TRACE("QSharedMemory::Write", u"QSharedMemory::Write() the line was not taken; taken back");
    return WriteOutcome::Withdrawn;
  }
}

// Closes the turn word of objects whose master died, so their writers learn
// it. A line written there and not yet taken is taken out and answered;
// without a view of the line it stays Written, and its writer takes it back
// in time.
std::optional<std::u16string> CloseTurnOfEarlierMaster(HandoffTurn turn, const WCHAR* lineView) {
  for (;;) {
    const TurnState state = turn.Load();
    if (state.phase == TurnPhase::Closed) return std::nullopt;
    if (state.phase != TurnPhase::Written) {
      if (turn.Move(state, {state.turn, TurnPhase::Closed})) return std::nullopt;
      continue;
    }
    if (!lineView) return std::nullopt;
    if (!turn.Move(state, {state.turn, TurnPhase::Taken})) continue;
    std::u16string line = LineInSection(lineView);
    turn.Store({state.turn, TurnPhase::Closed});
    return line;
  }
}

}  // namespace

QSharedMemory* QSharedMemory::Initialize(int mode) {
  try {
    return new QSharedMemory(mode);
  } catch (const std::exception& error) {
    const CQString lastError = telemetry::LastErrorText();
    Release();
    TELEMETRY_TRACE("QSharedMemory::Initialize", u"++++QelvoException at QSharedMemory::Initialize : %s %s",
                    error.what(), lastError);
    return nullptr;
  }
}

QSharedMemory::QSharedMemory(int mode) {
  EventInitialize(mode);
  SharedMemInitialize();
  TurnInitialize(mode);
}

QSharedMemory::~QSharedMemory() { Release(); }

void QSharedMemory::EventInitialize(int mode) {
  CreateHandoffEvent(g_hWriteEvent, mode, WRITE_EVENT_NAME,
                     u"++++QelvoException at QSharedMemory::EventInitialize g_hWriteEvent NULL: %s",
                     u"++++QelvoException at QSharedMemory::EventInitialize g_hWriteEvent Slave event NOT exists: %s");
  CreateHandoffEvent(g_hReadEvent, mode, READ_EVENT_NAME,
                     u"++++QelvoException at QSharedMemory::EventInitialize g_hReadEvent NULL: %s",
                     u"++++QelvoException at QSharedMemory::EventInitialize g_hReadEvent Slave event NOT exists: %s");
}

void QSharedMemory::SharedMemInitialize() {
  g_hSharedMemory = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, SECTION_BYTES, SECTION_NAME);
  if (!g_hSharedMemory || g_hSharedMemory == INVALID_HANDLE_VALUE) {
    g_hSharedMemory = nullptr;
    FailInitialisation("QSharedMemory::SharedMemInitialize",
                       u"++++QelvoException at QSharedMemory::SharedMemInitialize g_hSharedMemory NULL: %s");
  }
  g_pBuffer = MapHandoffSection(g_hSharedMemory, "QSharedMemory::SharedMemInitialize");
  if (!g_pBuffer) {
    FailInitialisation("QSharedMemory::SharedMemInitialize",
                       u"++++QelvoException at QSharedMemory::SharedMemInitialize g_pBuffer NULL: %s");
  }
}

void QSharedMemory::TurnInitialize(int mode) {
  // A writer only joins a master that has made the turn word.
  g_hTurnSection = mode == SLAVE ? OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, TURN_SECTION_NAME)
                                 : CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                      HandoffTurn::SECTION_BYTES, TURN_SECTION_NAME);
  if (!g_hTurnSection) {
    FailInitialisation("QSharedMemory::TurnInitialize",
                       u"++++QelvoException at QSharedMemory::TurnInitialize g_hTurnSection NULL: %s");
  }
  g_pTurn = MapViewOfFile(g_hTurnSection, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  if (!g_pTurn) {
    FailInitialisation("QSharedMemory::TurnInitialize",
                       u"++++QelvoException at QSharedMemory::TurnInitialize g_pTurn NULL: %s");
  }
  g_hTurnLock = CreateMutexW(nullptr, FALSE, TURN_LOCK_NAME);
  if (!g_hTurnLock) {
    FailInitialisation("QSharedMemory::TurnInitialize",
                       u"++++QelvoException at QSharedMemory::TurnInitialize g_hTurnLock NULL: %s");
  }
}

void QSharedMemory::Release() {
  if (g_pBuffer) UnmapViewOfFile(g_pBuffer);
  g_pBuffer = nullptr;
  if (g_pTurn) UnmapViewOfFile(g_pTurn);
  g_pTurn = nullptr;
  CloseIfSet(g_hSharedMemory);
  CloseIfSet(g_hTurnSection);
  CloseIfSet(g_hTurnLock);
  CloseIfSet(g_hWriteEvent);
  CloseIfSet(g_hReadEvent);
}

bool QSharedMemory::IsReadEventHandleValid() {
  HANDLE readEvent = OpenEventW(SYNCHRONIZE, FALSE, READ_EVENT_NAME);
  if (!readEvent) {
    TELEMETRY_TRACE("QSharedMemory::IsReadEventHandleValid",
                    u"++++QelvoException at QSharedMemory::IsReadEventHandleValid  rEvnt NULL: %s",
                    telemetry::LastErrorText());
    return false;
  }
  CloseHandle(readEvent);
  return true;
}

// ---- The writer's side ----

WriteOutcome QSharedMemory::Write(std::u16string_view line, Deadline deadline, std::chrono::milliseconds ackWait) {
  if (line.size() > LONGEST_LINE) return WriteOutcome::Failed;  // never written past the section
  if (!IsReadEventHandleValid()) {
    TELEMETRY_TRACE("QSharedMemory::Write",
                    u"++++QelvoException at QSharedMemory::Write  IsReadEventHandleValid() is not Valid");
    return WriteOutcome::Failed;
  }
  const DWORD locked = WaitForSingleObject(g_hTurnLock, Remaining(deadline));
  if (locked == WAIT_ABANDONED) {
    RepairTurnOfEndedWriter();
  } else if (locked != WAIT_OBJECT_0) {
    TELEMETRY_TRACE("QSharedMemory::Write", u"QSharedMemory::Write() didn't receive write event in 30 sec wait...");
    return WriteOutcome::TimedOut;
  }
  const WriteOutcome outcome = WriteInTurn(line, deadline, ackWait);
  ReleaseMutex(g_hTurnLock);
  return outcome;
}

WriteOutcome QSharedMemory::WriteInTurn(std::u16string_view line, Deadline deadline,
                                        std::chrono::milliseconds ackWait) {
  HandoffTurn turn = Turn();
  TurnState claimed;
  for (;;) {
    if (WaitForSingleObject(g_hReadEvent, Remaining(deadline)) != WAIT_OBJECT_0) {
      TELEMETRY_TRACE("QSharedMemory::Write", u"QSharedMemory::Write() didn't receive write event in 30 sec wait...");
      return WriteOutcome::TimedOut;
    }
    const TurnState state = turn.Load();
    if (state.phase == TurnPhase::Closed) {
      SetEvent(g_hReadEvent);  // the next waiter learns it too
      return WriteOutcome::Closed;
    }
    if (state.phase == TurnPhase::Open && turn.Move(state, {state.turn, TurnPhase::Writing})) {
      claimed = state;
      break;
    }
    // The master is still taking the previous line; it signals again when
    // the next turn is open.
  }

  std::memcpy(g_pBuffer, line.data(), line.size() * sizeof(WCHAR));
  g_pBuffer[line.size()] = u'\0';
  if (!turn.Move({claimed.turn, TurnPhase::Writing}, {claimed.turn, TurnPhase::Written})) {
    SetEvent(g_hReadEvent);
    return WriteOutcome::Closed;  // a later master retired these objects meanwhile
  }
  SetEvent(g_hWriteEvent);
  TELEMETRY_TRACE("QSharedMemory::Write", u"QSharedMemory::Write() Writing Complete...");
  return AwaitTaking(turn, {claimed.turn, TurnPhase::Written}, ackWait);
}

// The turn lock was abandoned: its holder ended in its turn. A turn it had
// claimed is freed; a line it had finished is left for the master.
void QSharedMemory::RepairTurnOfEndedWriter() {
  HandoffTurn turn = Turn();
  const TurnState state = turn.Load();
  switch (state.phase) {
    case TurnPhase::Writing:
      if (turn.Move(state, NextOpen(state))) SetEvent(g_hReadEvent);
      break;
    case TurnPhase::Open:
      SetEvent(g_hReadEvent);  // it may have taken the signal with it
      break;
    case TurnPhase::Written:
      SetEvent(g_hWriteEvent);
      break;
    default:
      break;
  }
  TELEMETRY_TRACE("QSharedMemory::RepairTurnOfEndedWriter", u"A writer ended in its turn; the turn is free again");
}

// ---- The master's side ----

void QSharedMemory::OpenForLines() {
  Turn().Store({1, TurnPhase::Open});
  SetEvent(g_hReadEvent);
}

std::optional<std::u16string> QSharedMemory::Read() {
  HandoffTurn turn = Turn();
  const TurnState state = turn.Load();
  if (state.phase != TurnPhase::Written || !turn.Move(state, {state.turn, TurnPhase::Taken})) return std::nullopt;
  std::u16string line = LineInSection(g_pBuffer);
  turn.Store(NextOpen(state));
  SetEvent(g_hReadEvent);
  TELEMETRY_TRACE("QSharedMemory::Read", u"QSharedMemory::Read() Reading Complete...");
  return line;
}

bool QSharedMemory::StopTakingLines() {
  HandoffTurn turn = Turn();
  const TurnState state = turn.Load();
  if (state.phase != TurnPhase::Open || !turn.Move(state, {state.turn, TurnPhase::Closed})) return false;
  SetEvent(g_hReadEvent);
  return true;
}

void QSharedMemory::FreeTurnOfEndedWriter() {
  if (Turn().Load().phase != TurnPhase::Writing) return;
  const DWORD locked = WaitForSingleObject(g_hTurnLock, 0);
  if (locked != WAIT_OBJECT_0 && locked != WAIT_ABANDONED) return;  // its writer is alive
  RepairTurnOfEndedWriter();
  ReleaseMutex(g_hTurnLock);
}

std::optional<std::u16string> QSharedMemory::RetireObjectsOfEarlierMaster() {
  HANDLE turnSection = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, TURN_SECTION_NAME);
  if (!turnSection) return std::nullopt;  // nobody holds them any more
  std::optional<std::u16string> pending;
  void* turnView = MapViewOfFile(turnSection, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  HANDLE lineSection = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, SECTION_NAME);
  WCHAR* lineView = lineSection ? MapHandoffSection(lineSection, "QSharedMemory::RetireObjectsOfEarlierMaster")
                                : nullptr;
  if (turnView) {
    pending = CloseTurnOfEarlierMaster(HandoffTurn(turnView), lineView);
    if (HANDLE readEvent = OpenEventW(EVENT_MODIFY_STATE, FALSE, READ_EVENT_NAME)) {
      SetEvent(readEvent);  // a writer waiting there learns that they are closed
      CloseHandle(readEvent);
    }
    UnmapViewOfFile(turnView);
  }
  if (lineView) UnmapViewOfFile(lineView);
  if (lineSection) CloseHandle(lineSection);
  CloseHandle(turnSection);
  TELEMETRY_TRACE("QSharedMemory::RetireObjectsOfEarlierMaster",
                  u"The hand-off objects of an earlier master were closed");
  return pending;
}

void QSharedMemory::RemoveObjectNames() {
  using platform::NamedObjectKind;
  platform::RemoveNamedObject(NamedObjectKind::Event, WRITE_EVENT_NAME);
  platform::RemoveNamedObject(NamedObjectKind::Event, READ_EVENT_NAME);
  platform::RemoveNamedObject(NamedObjectKind::Section, SECTION_NAME);
  platform::RemoveNamedObject(NamedObjectKind::Section, TURN_SECTION_NAME);
  platform::RemoveNamedObject(NamedObjectKind::Mutex, TURN_LOCK_NAME);
}
