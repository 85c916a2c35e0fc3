/*
 * Runs Windows-style threads on detached pthreads. The creator and the new thread share one state
 * block, whose atomic words also serve as futexes: the new thread publishes its id, waits while
 * suspended, runs the routine, then stores the exit code and marks itself finished. Handles refer
 * to an object that holds the same block, so waiting, resuming and reading the exit code need no
 * pthread call. CreateThread does not return before the id is known.
 */
#include "platform/Threads.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <memory>

#include "platform/WaitableObject.h"
#include "platform/Waits.h"

namespace {

// Held by shared pointers from both the handle's object and the running thread, so it outlives
// whichever goes first: closing the handle early leaves the thread a valid block.
struct ThreadState {
  LPTHREAD_START_ROUTINE start = nullptr;
  LPVOID parameter = nullptr;
  std::atomic<std::uint32_t> threadId{0};   // set by the thread when it starts
  std::atomic<std::uint32_t> suspended{0};  // 1 until ResumeThread
  std::atomic<std::uint32_t> finished{0};
  std::atomic<DWORD> exitCode{STILL_ACTIVE};
};

class ThreadObject final : public platform::WaitableObject {
 public:
  explicit ThreadObject(std::shared_ptr<ThreadState> state) : m_state(std::move(state)) {}
  const char* KindName() const override { return "thread"; }

  DWORD TryWait() override { return m_state->finished.load() ? WAIT_OBJECT_0 : WAIT_TIMEOUT; }

  // FutexWait sleeps only while the word is still 0, so a finish just before the call is not
  // missed. When it answers false, the state is looked at once more, so a thread that ended at
  // that very moment still counts as signalled.
  DWORD WaitUntil(const platform::WaitDeadline& deadline) override {
    while (!m_state->finished.load()) {
      if (!platform::FutexWait(m_state->finished, 0, deadline)) return TryWait();
    }
    return WAIT_OBJECT_0;
  }

  ThreadState& State() { return *m_state; }

 private:
  std::shared_ptr<ThreadState> m_state;
};

// The argument is a heap-allocated shared pointer that this thread owns: it takes its own copy and
// frees the original. The id is published before the suspend wait; the other way round,
// CreateThread with CREATE_SUSPENDED would wait for an id that comes only after ResumeThread.
void* RunThread(void* argument) {
  std::shared_ptr<ThreadState> state(*static_cast<std::shared_ptr<ThreadState>*>(argument));
  delete static_cast<std::shared_ptr<ThreadState>*>(argument);
  state->threadId.store(GetCurrentThreadId());
  platform::FutexWakeAll(state->threadId);
  while (state->suspended.load()) platform::FutexWait(state->suspended, 1, std::nullopt);
  const DWORD code = state->start(state->parameter);
  // Stored before finished, so whoever sees the thread as finished reads the final code and not
  // STILL_ACTIVE.
  state->exitCode.store(code);
  state->finished.store(1);
  platform::FutexWakeAll(state->finished);
  return nullptr;
}

}  // namespace

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creationFlags, LPDWORD threadId) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto state = std::make_shared<ThreadState>();
  state->start = start;
  state->parameter = parameter;
  // Must be set before pthread_create, or the thread could pass its suspend check and run at once.
  state->suspended.store((creationFlags & CREATE_SUSPENDED) ? 1 : 0);
  auto object = std::make_shared<ThreadObject>(state);

  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  // Nobody joins the thread; its end is told through finished, and the system frees its resources
  // by itself.
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  if (stackSize > 0) {
    // pthread_attr_setstacksize refuses sizes below PTHREAD_STACK_MIN, so small requests are
    // raised to it.
    const SIZE_T minimum = static_cast<SIZE_T>(PTHREAD_STACK_MIN);
    pthread_attr_setstacksize(&attributes, stackSize < minimum ? minimum : stackSize);
  }
  auto* handOver = new std::shared_ptr<ThreadState>(state);
  pthread_t thread;
  const int rc = pthread_create(&thread, &attributes, RunThread, handOver);
  pthread_attr_destroy(&attributes);
  if (rc != 0) {
    // No thread started to take over the pointer, so it is freed here. After a successful start
    // RunThread frees it.
    delete handOver;
    SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : platform::Win32ErrorFromErrno(rc));
    return nullptr;
  }
  // The id is the new thread's own; wait the moment until it has told it.
  while (state->threadId.load() == 0) platform::FutexWait(state->threadId, 0, std::nullopt);
  if (threadId) *threadId = state->threadId.load();
  return platform::InsertHandle(std::move(object));
}

DWORD ResumeThread(HANDLE thread) {
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) return static_cast<DWORD>(-1);
  // The exchange lets exactly one caller see 1 and do the waking; later calls answer 0 and change
  // nothing.
  const DWORD previous = object->State().suspended.exchange(0);
  if (previous) platform::FutexWakeAll(object->State().suspended);
  return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
  auto object = platform::LookupHandleAs<ThreadObject>(thread);
  if (!object) return FALSE;
  if (!exitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *exitCode = object->State().exitCode.load();
  return TRUE;
}

namespace {

// The calling thread's id, asked of the system once per thread: window
// messages compare it on every send. A forked child's one thread has an id
// of its own but starts with the forking thread's copy of this one, so the
// child forgets it and asks again.
thread_local DWORD t_threadId = 0;

// Runs in the child on the thread that called fork, so it clears the one copy that matters there.
void ForgetThreadIdInChild() { t_threadId = 0; }

}  // namespace

DWORD GetCurrentThreadId() {
  // Zero means not asked yet; no Linux thread has that id for itself. The static below registers
  // the fork handler once per process, on the first call from any thread.
  if (t_threadId == 0) {
    static const bool forgetsAfterFork = pthread_atfork(nullptr, nullptr, ForgetThreadIdInChild) == 0;
    (void)forgetsAfterFork;
    t_threadId = static_cast<DWORD>(::gettid());
  }
  return t_threadId;
}

// The routine is passed on without a cast, which needs unsigned and DWORD to be the same type. On
// failure id stays 0, and the caller's threadId receives that 0.
std::uintptr_t _beginthreadex(void*, unsigned stackSize, unsigned (*start)(void*), void* argument, unsigned initFlags,
                              unsigned* threadId) {
  static_assert(sizeof(unsigned) == sizeof(DWORD));
  DWORD id = 0;
  HANDLE handle = CreateThread(nullptr, stackSize, start, argument, initFlags, &id);
  if (threadId) *threadId = id;
  return reinterpret_cast<std::uintptr_t>(handle);
}
