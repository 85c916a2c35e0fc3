// Critical sections: process-local locks that the owning thread may enter
// again (each Enter needs its Leave), over a recursive pthread mutex. The
// caller owns the CRITICAL_SECTION's memory, as on Windows. CriticalSectionLock
// holds one for a scope.
#pragma once

#include <pthread.h>

#include "platform/WinTypes.h"

struct CRITICAL_SECTION {
  pthread_mutex_t mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;
using PCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// The spin count means nothing here; always TRUE.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// TRUE when the section was free or already owned by the calling thread.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

namespace platform {

// Enters a critical section when made and leaves it when it ends. The
// pointer form takes a section that may be missing: a null one locks nothing.
class CriticalSectionLock {
 public:
  explicit CriticalSectionLock(CRITICAL_SECTION& section) : m_section(&section) { EnterCriticalSection(m_section); }
  explicit CriticalSectionLock(CRITICAL_SECTION* section) : m_section(section) {
    if (m_section != nullptr) EnterCriticalSection(m_section);
  }
  ~CriticalSectionLock() {
    if (m_section != nullptr) LeaveCriticalSection(m_section);
  }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

 private:
  CRITICAL_SECTION* m_section;
};

}  // namespace platform
