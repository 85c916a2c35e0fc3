// Critical sections: process-local locks that the owning thread may enter
// again (each Enter needs its Leave), over a recursive pthread mutex. The
// caller owns the CRITICAL_SECTION's memory, as on Windows.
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
