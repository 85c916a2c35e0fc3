/*
 * Wraps a named Windows mutex and counts the ownerships taken through this object, so that Release
 * refuses to give back more than was taken.
 */
#include "outside/Brannel/QMutex.h"

#include "platform/HandleTable.h"
#include "platform/Mutexes.h"
#include "platform/Waits.h"

QMutex::QMutex(const CQString& name) {
  m_hMutex = CreateMutexW(nullptr, FALSE, name);
  if (m_hMutex == nullptr) m_dwCreateError = GetLastError();
}

QMutex::~QMutex() {
  while (m_dwOwnCount > 0) Release();
  if (m_hMutex != nullptr) CloseHandle(m_hMutex);
}

bool QMutex::WaitWithRetry(DWORD step, DWORD limit) {
  if (m_hMutex == nullptr) {
    SetLastError(m_dwCreateError);
    return false;
  }
  if (step == 0) step = 1;
  DWORD waited = 0;
  while (true) {
    // The last wait is cut to what remains: step 100 and limit 250 wait 100, 100 and 50. A limit
    // of 0 tries once without waiting.
    DWORD wait = step < limit - waited ? step : limit - waited;
    DWORD result = WaitForSingleObject(m_hMutex, wait);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      ++m_dwOwnCount;
      return true;
    }
    if (result != WAIT_TIMEOUT) return false;
    waited += wait;
    if (waited >= limit) {
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
}

bool QMutex::Release() {
  if (m_hMutex == nullptr || m_dwOwnCount == 0) return false;
  if (!ReleaseMutex(m_hMutex)) return false;
  --m_dwOwnCount;
  return true;
}
