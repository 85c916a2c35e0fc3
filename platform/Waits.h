// Waiting for kernel objects: mutexes, events and threads.
//
// Time-outs go through the current platform::Clock: on the real clock a
// wait blocks for at most its time-out; on a clock that is not real (a
// test's ManualClock) a wait with a finite time-out looks at the objects,
// advances the clock by the time-out when none is signalled, looks again and
// then answers WAIT_TIMEOUT, without blocking.
#pragma once

#include "platform/WinError.h"
#include "platform/WinTypes.h"

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_ABANDONED_0 = WAIT_ABANDONED;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// WAIT_OBJECT_0 when the object was signalled (and taken); WAIT_ABANDONED
// when it is a mutex whose owner ended while holding it (the caller now owns
// it); WAIT_TIMEOUT; WAIT_FAILED with ERROR_INVALID_HANDLE for a handle that
// cannot be waited for.
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);

// With waitAll false: WAIT_OBJECT_0 + i (or WAIT_ABANDONED_0 + i) for the
// first signalled object in array order. With waitAll true: WAIT_OBJECT_0
// once all are taken together (WAIT_ABANDONED_0 + i when one of them is an
// abandoned mutex). Several objects are watched by looking at them in
// turn, with pauses of a few milliseconds between rounds.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);
