// A thread of the data model's own that hands batches of notifications to
// the observers, one batch after another in the order they were queued.
// Queueing never waits for the observers. Ending the thread (the
// destructor) first delivers what is still queued. Internal to the library.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class INotification;

namespace coldra::detail {

class DeliveryThread {
 public:
  using Batch = std::vector<std::shared_ptr<const INotification>>;

  explicit DeliveryThread(std::function<void(const Batch&)> deliver);
  ~DeliveryThread();
  DeliveryThread(const DeliveryThread&) = delete;
  DeliveryThread& operator=(const DeliveryThread&) = delete;

  void Queue(Batch batch);

 private:
  void Run();

  std::function<void(const Batch&)> m_deliver;
  std::mutex m_lock;
  std::condition_variable m_queued;
  std::deque<Batch> m_queue;
  bool m_stopping = false;
  std::thread m_thread;
};

}  // namespace coldra::detail
