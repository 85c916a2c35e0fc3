/*
 * Gives each thread that asks for one a message queue, lists the queues in a process-wide registry
 * and ends each with its thread. A queue is made when its own thread first calls CurrentQueue;
 * other threads reach it by id through QueueOfThread and add to it with PostToQueue. The registry
 * lock and a queue's lock are never held together here, which leaves no lock order to get wrong.
 */
#include "platform/ui/internal/ThreadQueue.h"

#include <map>

#include "platform/Threads.h"
#include "platform/ui/internal/WindowObject.h"

namespace platform::ui {
namespace {

struct Registry {
  std::mutex lock;
  std::map<DWORD, std::shared_ptr<ThreadQueue>> queues;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: threads may end during exit
  return *registry;
}

// Ends a thread's queue when the thread ends: its windows go away without
// running their procedures (the thread can no longer run them), and senders
// still waiting for it get 0.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    if (!queue) return;
    {
      Registry& registry = GetRegistry();
      std::lock_guard<std::mutex> guard(registry.lock);
      registry.queues.erase(queue->threadId);
    }
    std::deque<std::shared_ptr<CrossThreadSend>> pending;
    {
      std::lock_guard<std::mutex> guard(queue->lock);
      queue->alive = false;
      // Taken out under this queue's lock but finished under each sender's own lock, so two queue
      // locks are never held at once. The result keeps its initial 0.
      pending.swap(queue->incomingSends);
      queue->posted.clear();
    }
    for (auto& send : pending) {
      std::lock_guard<std::mutex> guard(send->sender->lock);
      send->done = true;
      send->sender->wake.notify_all();
    }
    for (const auto& window : AllWindowObjects()) {
      if (window->threadId == queue->threadId) {
        // Others may still hold a reference to the window object, so it is marked as well as
        // removed.
        window->destroyed = true;
        RemoveWindowObject(window->handle);
      }
    }
  }
};

thread_local QueueHolder t_holder;

}  // namespace

DWORD CurrentThreadId() { return GetCurrentThreadId(); }

std::shared_ptr<ThreadQueue> CurrentQueue() {
  if (!t_holder.queue) {
    auto queue = std::make_shared<ThreadQueue>();
    queue->threadId = CurrentThreadId();
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.queues[queue->threadId] = queue;
    t_holder.queue = queue;
  }
  return t_holder.queue;
}

std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId) {
  // A thread asking for its own queue gets one made on demand; null is for other threads' ids.
  if (threadId == CurrentThreadId()) return CurrentQueue();
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto it = registry.queues.find(threadId);
  return it == registry.queues.end() ? nullptr : it->second;
}

void WakeAllQueues() {
  std::vector<std::shared_ptr<ThreadQueue>> queues;
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The copied references keep the queues alive once the registry lock is released.
    for (auto& entry : registry.queues) queues.push_back(entry.second);
  }
  for (auto& queue : queues) {
    std::lock_guard<std::mutex> guard(queue->lock);
    queue->wake.notify_all();
  }
}

bool PostToQueue(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool input) {
  if (!queue) return false;
  std::lock_guard<std::mutex> guard(queue->lock);
  // A caller can hold the queue after its thread has ended. Checking under the lock means nothing
  // is added after QueueHolder has cleared the posted messages.
  if (!queue->alive) return false;
  queue->posted.push_back(QueuedMessage{message, input});
  queue->wake.notify_all();
  return true;
}

}  // namespace platform::ui
