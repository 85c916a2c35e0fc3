#include "TelemetryHelper/TelemetryMaster.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "TelemetryHelper/QSharedMemory.h"
#include "TelemetryHelper/SendTelemetryThread.h"
#include "TelemetryHelper/TelemetrySettings.h"
#include "TelemetryHelper/TelemetryTrace.h"
#include "TelemetryHelper/ThreadSafeWStringQueue.h"
#include "platform/Mutexes.h"
#include "platform/NamedObjects.h"
#include "platform/Threads.h"
#include "platform/Waits.h"

namespace {

std::atomic<bool> g_fSendingThreadStillRunning{false};

// Creates (or opens) the instance mutex, owned at once when this call
// creates it. A file under the name that another user owns is refused by the
// Windows layer; it cannot be a master of ours, so it is removed and the
// mutex made again.
HANDLE CreateInstanceMutex(const CQString& name) {
  HANDLE mutex = CreateMutexW(nullptr, TRUE, name);
  if (!mutex && GetLastError() == ERROR_ACCESS_DENIED &&
      platform::RemoveForeignNamedObject(platform::NamedObjectKind::Mutex, name.View())) {
    mutex = CreateMutexW(nullptr, TRUE, name);
  }
  return mutex;
}

// A process's own lines, sent here without a sending thread: its line and
// one it inherited from a master that died.
void SendOwnLines(const std::u16string& line, const std::optional<std::u16string>& inherited) {
  telemetry::SendLineGuarded(line);
  if (inherited) telemetry::SendLineGuarded(*inherited);
}

// The master's loop: queues each line handed over and ends once a wait of
// idle found nothing to take, nothing queued and no writer in its turn.
void TakeLinesUntilIdle(QSharedMemory& objects, DWORD idle) {
  for (;;) {
    const DWORD woken = WaitForSingleObject(g_hWriteEvent, idle);
    if (std::optional<std::u16string> handed = objects.Read()) {
      telemetry::QueueLineForSending(std::move(*handed));
      continue;
    }
    if (woken == WAIT_OBJECT_0) continue;  // a line was taken back
    TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                    u"QSharedMemory::Read Doesn't receive any event in 30 sec, hence exiting");
    const std::size_t queued = g_TelemetryQueue.size();
    if (queued != 0) {
      TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                      u"Though nothing to read from slave on the shared memory after read timeout, we have something "
                      u"in queue, hence loop until the queue is empty. queue size: %d",
                      static_cast<int>(queued));
      continue;
    }
    if (objects.StopTakingLines()) return;
    // A writer is in its turn; when it died there, its turn is freed.
    objects.FreeTurnOfEndedWriter();
  }
}

// The master ends while its sending thread is still busy, and the process
// ends with it: the lines it took and did not send are lost. Each is named
// by its descriptor (never its values), with their count.
void TraceUnsentLines(const std::vector<std::u16string>& lines) {
  const int count = static_cast<int>(lines.size());
  for (int n = 0; n < count; ++n) {
    TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                    u"Line %d of %d taken by this master is not sent and is lost as the master ends: %s", n + 1,
                    count, telemetry::DescribeLineForTrace(lines[static_cast<std::size_t>(n)]));
  }
  TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                  u"The sending thread is still busy as the master ends; %d lines taken by this master are not sent",
                  count);
}

}  // namespace

Master::Master() : m_InstanceMutexName(QSharedMemory::INSTANCE_MUTEX_NAME) {}

Master::~Master() {
  delete m_SharedMemPtr;
  m_SharedMemPtr = nullptr;
}

bool Master::IsProcessStateRunning() {
  g_hInstanceMutex = CreateInstanceMutex(m_InstanceMutexName);
  if (!g_hInstanceMutex) {
    TELEMETRY_TRACE("Master::IsProcessStateRunning", u"Mutex Not Created.  Error: %d",
                    static_cast<int>(GetLastError()));
    return true;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) return true;
  m_fOwnsInstanceMutex = true;
  return false;
}

bool Master::TakeInstanceMutex() {
  if (m_fOwnsInstanceMutex) return true;
  if (!g_hInstanceMutex) {
    g_hInstanceMutex = CreateInstanceMutex(m_InstanceMutexName);
    if (!g_hInstanceMutex) return false;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      m_fOwnsInstanceMutex = true;
      return true;
    }
  }
  // Free, or abandoned by a master that died: this process serves now.
  const DWORD taken = WaitForSingleObject(g_hInstanceMutex, 0);
  m_fOwnsInstanceMutex = taken == WAIT_OBJECT_0 || taken == WAIT_ABANDONED;
  return m_fOwnsInstanceMutex;
}

void Master::ReleaseInstanceMutex() {
  if (!g_hInstanceMutex) return;
  if (m_fOwnsInstanceMutex) ReleaseMutex(g_hInstanceMutex);
  m_fOwnsInstanceMutex = false;
  CloseHandle(g_hInstanceMutex);
  g_hInstanceMutex = nullptr;
}

bool Master::SendMessageToExistingInstance(const std::u16string& line) {
  if (line.size() > QSharedMemory::LONGEST_LINE) {
    TELEMETRY_TRACE("Master::SendMessageToExistingInstance",
                    u"The line of %d units does not fit in the shared memory; this process sends it itself",
                    static_cast<int>(line.size()));
    return false;
  }
  const telemetry::TelemetrySettings& settings = telemetry::GetTelemetrySettings();
  const auto deadline = std::chrono::steady_clock::now() + settings.handoffWait;
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    QSharedMemory::WriteOutcome outcome = QSharedMemory::WriteOutcome::Failed;
    m_SharedMemPtr = QSharedMemory::Initialize(QSharedMemory::SLAVE);
    const bool fObjectsOpened = m_SharedMemPtr != nullptr;
    if (m_SharedMemPtr) outcome = m_SharedMemPtr->Write(line, deadline, settings.handoffWait);
    // A slave never keeps the objects open after a hand-off.
    delete m_SharedMemPtr;
    m_SharedMemPtr = nullptr;
    if (outcome == QSharedMemory::WriteOutcome::Taken) return true;

    if (TakeInstanceMutex()) {
      if (!fObjectsOpened) {
        TELEMETRY_TRACE("Master::SendMessageToExistingInstance",
                        u"This process started as Slave but ended up as Master since  m_SharedMemPtr is NULL");
      } else {
        TELEMETRY_TRACE("Master::SendMessageToExistingInstance",
                        u"This process started as Slave but ended up as Master since  Write() return value is false");
      }
      return false;
    }
    if (!g_hInstanceMutex || std::chrono::steady_clock::now() >= deadline) {
      TELEMETRY_TRACE("Master::SendMessageToExistingInstance",
                      u"No master took the line in time; this process sends it itself");
      return false;
    }
    // A master is starting or ending: look again in a moment.
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

int Master::ProcessMessageFromNewInstance(const std::u16string& line) {
  if (!TakeInstanceMutex()) {
    // Another master serves, but did not take the line: it is this
    // process's to send.
    telemetry::SendLineGuarded(line);
    return 1;
  }
  return Serve(line);
}

int Master::Serve(const std::u16string& line) {
  const telemetry::TelemetrySettings& settings = telemetry::GetTelemetrySettings();
  // Objects left by a master that died are closed (their waiting writers
  // learn it at once) and their names removed before this master makes its
  // own; a line written there and not taken is sent here.
  std::optional<std::u16string> inherited = QSharedMemory::RetireObjectsOfEarlierMaster();
  QSharedMemory::RemoveObjectNames();

  m_SharedMemPtr = QSharedMemory::Initialize(QSharedMemory::MASTER);
  if (!m_SharedMemPtr) {
    TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                    u"Error in initializing QSharedMemory::Initialize() m_SharedMemPtr");
    // Without the objects nobody can hand a line to this process: it sends
    // what it has itself.
    SendOwnLines(line, inherited);
    return 0;
  }

  std::unique_lock<std::mutex> running(g_RunningLock);
  const std::uintptr_t thread = _beginthreadex(nullptr, 0, SendTelemetryThread, nullptr, 0, nullptr);
  if (!thread) {
    running.unlock();
    TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance", u"The sending thread could not be started: %s",
                    telemetry::LastErrorText());
    // The objects were never opened for lines: only this process's own
    // lines are to be sent, here.
    SendOwnLines(line, inherited);
    return 1;
  }
  telemetry::QueueLineForSending(line);
  if (inherited) telemetry::QueueLineForSending(std::move(*inherited));
  m_SharedMemPtr->OpenForLines();
  TakeLinesUntilIdle(*m_SharedMemPtr, telemetry::WaitMilliseconds(settings.idleWait));

  // No line can come any more. The names go before the instance mutex is
  // let go, so the next master starts on objects of its own.
  delete m_SharedMemPtr;
  m_SharedMemPtr = nullptr;
  QSharedMemory::RemoveObjectNames();
  ReleaseInstanceMutex();

  running.unlock();
  g_QueueCondition.notify_all();
  TELEMETRY_TRACE("Master::ProcessMessageFromNewInstance",
                  u"Nothing to read from slave on the Shared memory after timeout, hence exiting "
                  u"ProcessMessageFromNewInstance");

  HANDLE threadHandle = reinterpret_cast<HANDLE>(thread);
  if (WaitForSingleObject(threadHandle, telemetry::WaitMilliseconds(settings.threadJoinWait)) != WAIT_OBJECT_0) {
    g_fSendingThreadStillRunning = true;
    TraceUnsentLines(telemetry::TakeUnsentLines());
  }
  CloseHandle(threadHandle);
  return 1;
}

bool Master::IsSendingThreadStillRunning() { return g_fSendingThreadStillRunning; }
