/*
 * Formats each report into one UTF-8 line before taking the lock, then appends it through a
 * descriptor that stays open between calls and is replaced when the file name changes.
 */
#include "outside/Brannel/TraceFile.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/MachineDirectory.h"
#include "platform/Process.h"
#include "platform/Threads.h"
#include "platform/Time.h"

TraceFile::~TraceFile() {
  if (m_descriptor >= 0) ::close(m_descriptor);
}

void TraceFile::WriteLine(const CQString& fileName, const CQString& text) {
  if (fileName.IsEmpty()) return;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  CQString line;
  line.Format(u"%04u-%02u-%02u %02u:%02u:%02u.%03u %u:%u %s\n", now.wYear, now.wMonth, now.wDay, now.wHour,
              now.wMinute, now.wSecond, now.wMilliseconds, GetCurrentProcessId(), GetCurrentThreadId(), text);
  std::string bytes = line.ToUtf8();

  std::lock_guard<std::mutex> guard(m_lock);
  std::string name = platform::NativePath(fileName.View()).string();
  // A failed open leaves the descriptor at -1, so the next line tries the same name again.
  if (name != m_openName || m_descriptor < 0) {
    if (m_descriptor >= 0) ::close(m_descriptor);
    // O_APPEND puts each write at the current end, even with other processes appending.
    m_descriptor = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    m_openName = name;
  }
  if (m_descriptor < 0) return;
  ssize_t written = ::write(m_descriptor, bytes.data(), bytes.size());
  (void)written;
}
