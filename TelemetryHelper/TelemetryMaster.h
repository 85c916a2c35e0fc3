// Master: decides whether this process serves the others (the master) or
// hands its command line to the one that does, and runs the master's loop.
//
// The first process to create the instance mutex owns it and is master; it
// owns it for as long as it serves. A later process hands its line over
// through the hand-off objects (QSharedMemory.h). When that fails - no
// master's objects, the master ended or died, no turn within the hand-off
// wait - it becomes master when it can take the instance mutex (its owner
// has let go of it or died), and otherwise sends its line itself. So one
// master at most serves at a time, and every line is sent exactly once: by
// the master that took it, or by the process that owns it.
#pragma once

#include <string>

#include "outside/Brannel/CQString.h"

class QSharedMemory;

class Master {
 public:
  Master();
  virtual ~Master();
  Master(const Master&) = delete;
  Master& operator=(const Master&) = delete;

  // False when this process became master (it created the instance mutex
  // and owns it); true when another process holds it, or it cannot be made.
  bool IsProcessStateRunning();

  // The slave's hand-off: true when a master took the line. False when the
  // line must be sent by this process, as master when it could take the
  // instance mutex.
  bool SendMessageToExistingInstance(const std::u16string& line);

  // The master's whole run, with this process's own line first; a process
  // that is not master sends its line itself. Answers 0 when the hand-off
  // objects could not be made, 1 otherwise. The queue lives in this process
  // only: when the sending thread is still busy after the join wait, the
  // lines not sent are lost with the process, and each is traced by its
  // descriptor, with their count.
  int ProcessMessageFromNewInstance(const std::u16string& line);

  // Releases the instance mutex (when owned) and closes it.
  void ReleaseInstanceMutex();

  // Parses one command line and hands its event to the telemetry library;
  // true when an event of a known kind (and, for a run event, of a known
  // type) was handed over; anything else is traced as refused. Throws what
  // the number conversion, allocations and the libraries throw.
  static bool SendTelemetry(const std::u16string& line);

  // True when the sending thread had not ended when the master stopped
  // waiting for it.
  static bool IsSendingThreadStillRunning();

 private:
  bool TakeInstanceMutex();
  int Serve(const std::u16string& line);

  QSharedMemory* m_SharedMemPtr = nullptr;
  CQString m_InstanceMutexName;
  bool m_fOwnsInstanceMutex = false;
};
