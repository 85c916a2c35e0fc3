/*
 * Takes a named mutex on a thread of its own, with two atomic flags as signals: the constructor
 * spins until m_fTaken, and Release sets m_fDone and joins.
 */
#include "tests/support/HeldNamedMutex.h"

#include "outside/Brannel/QMutex.h"

namespace testsupport {

HeldNamedMutex::HeldNamedMutex(const CQString& name) {
  m_oHolder = std::thread([this, name] {
    QMutex mutex(name);
    mutex.WaitWithRetry(100, 10000);
    m_fTaken = true;
    while (!m_fDone) std::this_thread::yield();
    mutex.Release();
  });
  while (!m_fTaken) std::this_thread::yield();
}

HeldNamedMutex::~HeldNamedMutex() { Release(); }

void HeldNamedMutex::Release() {
  m_fDone = true;
  // After the first join the thread is no longer joinable, so the destructor can follow an
  // explicit Release.
  if (m_oHolder.joinable()) m_oHolder.join();
}

}  // namespace testsupport
