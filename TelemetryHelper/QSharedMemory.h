// QSharedMemory: the objects through which later processes hand their
// command lines to the master. All of them are per user (named without a
// namespace prefix: the Windows layer keeps them in the user's private
// folder with mode 0600 and refuses an object that another user owns).
//
//   "Qlv.Org.Telem.QSMem.WriteEvent"  auto-reset event: a line was written
//   "Qlv.Org.Telem.QSMem.ReadEvent"   auto-reset event: the master is ready
//                                     for a line
//   "Qlv.Org.Telem.QSMem.Impl"        64 KiB section: one line of UTF-16
//                                     units and a NUL unit at offset 0
//   "Qlv.Org.Telem.QSMem.Turn"        one-page section: the turn word
//                                     (HandoffTurn.h)
//   "Qlv.Org.Telem.QSMem.TurnLock"    mutex: held by the writer whose turn
//                                     it is; a writer that dies in its turn
//                                     leaves it abandoned, and whoever takes
//                                     it next frees the turn
//
// All state lies in process-wide handles, so a process has at most one set.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

extern HANDLE g_hWriteEvent;
extern HANDLE g_hReadEvent;
extern HANDLE g_hSharedMemory;
extern WCHAR* g_pBuffer;
extern HANDLE g_hInstanceMutex;
extern HANDLE g_hTurnSection;
extern void* g_pTurn;
extern HANDLE g_hTurnLock;

class QSharedMemory {
 public:
  static constexpr int MASTER = 0;
  static constexpr int SLAVE = 1;

  static constexpr const WCHAR* INSTANCE_MUTEX_NAME = u"QlvOrgV3DrvTelemHlprLock";
  static constexpr const WCHAR* WRITE_EVENT_NAME = u"Qlv.Org.Telem.QSMem.WriteEvent";
  static constexpr const WCHAR* READ_EVENT_NAME = u"Qlv.Org.Telem.QSMem.ReadEvent";
  static constexpr const WCHAR* SECTION_NAME = u"Qlv.Org.Telem.QSMem.Impl";
  static constexpr const WCHAR* TURN_SECTION_NAME = u"Qlv.Org.Telem.QSMem.Turn";
  static constexpr const WCHAR* TURN_LOCK_NAME = u"Qlv.Org.Telem.QSMem.TurnLock";

  static constexpr std::uint32_t SECTION_BYTES = 0x10000;
  // The longest line that fits in the section with its NUL unit.
  static constexpr std::size_t LONGEST_LINE = SECTION_BYTES / sizeof(WCHAR) - 1;

  using Deadline = std::chrono::steady_clock::time_point;

  enum class WriteOutcome {
    Taken,      // the master took the line: it will send it
    Withdrawn,  // no master took it in time; the writer took it back
    Closed,     // the master no longer takes lines
    TimedOut,   // no turn came before the deadline
    Failed,     // the read event cannot be opened
  };

  // Mode MASTER: the objects are created (or opened when they exist). Mode
  // SLAVE: the master's objects are opened; both events and the turn section
  // must already exist. Null on any failure, with every handle released; an
  // existing hand-off section of another size than SECTION_BYTES is such a
  // failure (a slave then ends up sending its line itself, as when no
  // master's objects exist).
  static QSharedMemory* Initialize(int mode);

  ~QSharedMemory();
  QSharedMemory(const QSharedMemory&) = delete;
  QSharedMemory& operator=(const QSharedMemory&) = delete;

  // Unmaps the views and closes the handles that are set.
  static void Release();

  // Whether the read event can be opened by name.
  static bool IsReadEventHandleValid();

  // The writer's hand-off: waits (until the deadline) for its turn, writes
  // the line and waits (at most ackWait) for the master to take it; a line
  // not taken by then is taken back. The line must fit (LONGEST_LINE).
  WriteOutcome Write(std::u16string_view line, Deadline deadline, std::chrono::milliseconds ackWait);

  // The master's side.
  // Opens the first turn and signals the read event: lines may come.
  void OpenForLines();
  // Takes the written line, when there is one, and opens the next turn.
  std::optional<std::u16string> Read();
  // Closes the objects for new lines when no turn is in use (and wakes a
  // waiting writer so it learns it); false while a writer is in its turn.
  bool StopTakingLines();
  // Frees a turn whose writer ended in it.
  void FreeTurnOfEndedWriter();

  // Before a new master creates its objects: closes the objects that a
  // master that died left to the processes still waiting on them (so they
  // learn it at once), and answers a line that was written and not yet
  // taken there; the new master sends it. A line in a section of another
  // size than SECTION_BYTES is not read (its writer takes it back).
  static std::optional<std::u16string> RetireObjectsOfEarlierMaster();
  // Removes the names of the hand-off objects (not the instance mutex).
  static void RemoveObjectNames();

 private:
  explicit QSharedMemory(int mode);
  static void EventInitialize(int mode);
  static void SharedMemInitialize();
  static void TurnInitialize(int mode);
  static void RepairTurnOfEndedWriter();
  WriteOutcome WriteInTurn(std::u16string_view line, Deadline deadline, std::chrono::milliseconds ackWait);
};
