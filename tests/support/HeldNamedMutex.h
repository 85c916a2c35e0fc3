// A named mutex held by a thread of the test, as a writer of another
// process would hold it, until Release (or the object's end).
#pragma once

#include <atomic>
#include <thread>

#include "outside/Brannel/CQString.h"

namespace testsupport {

class HeldNamedMutex {
 public:
  // Returns once the holding thread owns the mutex.
  explicit HeldNamedMutex(const CQString& name);
  ~HeldNamedMutex();
  HeldNamedMutex(const HeldNamedMutex&) = delete;
  HeldNamedMutex& operator=(const HeldNamedMutex&) = delete;

  // The thread gives the mutex back and ends; later calls do nothing.
  void Release();

 private:
  std::atomic<bool> m_fTaken{false};
  std::atomic<bool> m_fDone{false};
  std::thread m_oHolder;
};

}  // namespace testsupport
