#include "platform/Mutexes.h"

#include <pthread.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/SharedObjectFile.h"
#include "platform/WaitableObject.h"
#include "platform/Waits.h"

namespace {

using platform::NamedObjectKind;
using platform::SharedObjectFile;

static_assert(sizeof(pthread_mutex_t) <= SharedObjectFile::kStateCapacity);

// A robust, recursive, process-shared pthread mutex: robust so that the
// kernel marks it when its owner dies, recursive as Windows mutexes are.
void InitialiseMutex(void* state) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(static_cast<pthread_mutex_t*>(state), &attributes);
  pthread_mutexattr_destroy(&attributes);
}

// Storage that must outlive every handle: a mutex still owned by a thread of
// this process sits on that thread's robust list, which the kernel walks when
// the thread ends, so its memory may never be unmapped.
void KeepForever(std::shared_ptr<SharedObjectFile> file) {
  static std::mutex lock;
  static auto* kept = new std::vector<std::shared_ptr<SharedObjectFile>>();
  std::lock_guard<std::mutex> guard(lock);
  kept->push_back(std::move(file));
}

class MutexObject final : public platform::WaitableObject {
 public:
  explicit MutexObject(std::shared_ptr<SharedObjectFile> file) : m_file(std::move(file)) {}
  ~MutexObject() override {
    if (OwnedHereCount().load() > 0) KeepForever(m_file);
  }
  const char* KindName() const override { return "mutex"; }

  DWORD TryWait() override { return Result(pthread_mutex_trylock(Mutex())); }

  DWORD WaitUntil(const platform::WaitDeadline& deadline) override {
    if (!deadline) return Result(pthread_mutex_lock(Mutex()));
    auto since = deadline->time_since_epoch();
    auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    struct timespec until {};
    until.tv_sec = static_cast<time_t>(nanoseconds / 1000000000);
    until.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
    // steady_clock is CLOCK_MONOTONIC on Linux.
    return Result(pthread_mutex_clocklock(Mutex(), CLOCK_MONOTONIC, &until));
  }

  void UndoWait() override { Release(); }

  BOOL Release() {
    int rc = pthread_mutex_unlock(Mutex());
    if (rc != 0) {
      SetLastError(rc == EPERM ? ERROR_NOT_OWNER : platform::Win32ErrorFromErrno(rc));
      return FALSE;
    }
    OwnedHereCount().fetch_sub(1);
    return TRUE;
  }

 private:
  pthread_mutex_t* Mutex() const { return static_cast<pthread_mutex_t*>(m_file->State()); }

  std::atomic<long>& OwnedHereCount() const { return m_file->HeldHere(); }

  DWORD Result(int rc) {
    switch (rc) {
      case 0:
        OwnedHereCount().fetch_add(1);
        return WAIT_OBJECT_0;
      case EOWNERDEAD:
        // The owner ended while holding it: take it over as Windows does.
        pthread_mutex_consistent(Mutex());
        OwnedHereCount().fetch_add(1);
        return WAIT_ABANDONED;
      case EBUSY:
      case ETIMEDOUT:
        return WAIT_TIMEOUT;
      default:
        SetLastError(platform::Win32ErrorFromErrno(rc));
        return WAIT_FAILED;
    }
  }

  std::shared_ptr<SharedObjectFile> m_file;
};

HANDLE OpenOrCreate(bool create, BOOL initialOwner, LPCWSTR name) {
  auto opened = SharedObjectFile::Open(NamedObjectKind::Mutex, name, create, 0, InitialiseMutex);
  if (!opened.file) return nullptr;
  const bool existed = opened.alreadyExisted;
  auto object = std::make_shared<MutexObject>(std::move(opened.file));
  if (create && initialOwner && !existed) object->TryWait();
  HANDLE handle = platform::InsertHandle(object);
  if (handle) SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
  return OpenOrCreate(true, initialOwner, name);
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) { return OpenOrCreate(false, FALSE, name); }

BOOL ReleaseMutex(HANDLE mutex) {
  auto object = platform::LookupHandleAs<MutexObject>(mutex);
  if (!object) return FALSE;
  return object->Release();
}
