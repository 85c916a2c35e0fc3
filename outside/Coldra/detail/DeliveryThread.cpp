/*
 * One worker waits on m_queued, takes the front batch under m_lock and delivers it unlocked, so
 * the callback may itself queue more batches.
 */
#include "outside/Coldra/detail/DeliveryThread.h"

#include <utility>

namespace coldra::detail {

// m_thread is declared last, so the lock, queue and flag exist before Run starts.
DeliveryThread::DeliveryThread(std::function<void(const Batch&)> deliver)
    : m_deliver(std::move(deliver)), m_thread([this] { Run(); }) {}

DeliveryThread::~DeliveryThread() {
  {
    std::lock_guard guard(m_lock);
    m_stopping = true;
  }
  m_queued.notify_all();
  m_thread.join();
}

void DeliveryThread::Queue(Batch batch) {
  {
    std::lock_guard guard(m_lock);
    m_queue.push_back(std::move(batch));
  }
  m_queued.notify_all();
}

void DeliveryThread::Run() {
  std::unique_lock guard(m_lock);
  for (;;) {
    m_queued.wait(guard, [&] { return m_stopping || !m_queue.empty(); });
    if (m_queue.empty()) return;  // stopping, and all delivered
    Batch batch = std::move(m_queue.front());
    m_queue.pop_front();
    guard.unlock();
    m_deliver(batch);
    guard.lock();
  }
}

}  // namespace coldra::detail
