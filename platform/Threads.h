// Threads as Windows code starts them: CreateThread answers a handle in the
// kernel handle table that is signalled when the thread ends and holds its
// exit code; closing the handle does not stop the thread.
#pragma once

#include <cstdint>

#include "platform/HandleTable.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

using THREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);
using LPTHREAD_START_ROUTINE = THREAD_START_ROUTINE;

constexpr DWORD CREATE_SUSPENDED = 0x00000004;
constexpr DWORD STILL_ACTIVE = 259;

// Starts start(parameter) on a new thread (stackSize 0: the default). With
// CREATE_SUSPENDED the thread waits for ResumeThread before it runs.
// threadId, when given, receives the id GetCurrentThreadId answers on the
// new thread. Null with the last error set on failure.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId);

// Lets a thread made with CREATE_SUSPENDED run; answers the previous suspend
// count (1, then 0), or (DWORD)-1 for a handle that is not a thread.
DWORD ResumeThread(HANDLE thread);

// STILL_ACTIVE while the thread runs, then the value its routine returned.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// The calling thread's system-wide id (its Linux thread id). Asked of the
// system once per thread (and again in a forked child), then answered from
// the thread's own copy without a system call.
DWORD GetCurrentThreadId();

// The C run-time's way of starting a thread, as CreateThread with the
// handle answered as an integer (0 on failure).
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned initFlags, unsigned* threadId);
