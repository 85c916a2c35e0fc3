// QMutex: a named mutex shared by every process that uses the same name
// (names from QelvoUtilities::GetUniqueMutexName are machine-wide), waited
// for in steps up to a limit.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class QMutex {
 public:
  // Creates the named mutex, or opens it when another process has it.
  explicit QMutex(const CQString& name);
  // Releases what this object still holds and closes the mutex.
  ~QMutex();
  QMutex(const QMutex&) = delete;
  QMutex& operator=(const QMutex&) = delete;

  // Whether the mutex could be created or opened (else the last error says
  // why, and every wait fails).
  bool IsValid() const { return m_hMutex != nullptr; }
  DWORD GetCreateError() const { return m_dwCreateError; }

  // Waits for the mutex in steps of step milliseconds until limit
  // milliseconds have been waited; true when the calling thread now owns it
  // (also when its previous owner ended while holding it). Each success needs
  // one Release.
  bool WaitWithRetry(DWORD step, DWORD limit);
  // Gives back one ownership taken by WaitWithRetry.
  bool Release();

  bool IsOwned() const { return m_dwOwnCount > 0; }

 private:
  HANDLE m_hMutex = nullptr;
  DWORD m_dwCreateError = 0;
  DWORD m_dwOwnCount = 0;
};
