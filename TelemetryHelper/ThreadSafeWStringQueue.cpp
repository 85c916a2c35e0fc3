/*
 * Keeps the pending lines in a deque under one mutex and, in QueueLineForSending, pairs each push
 * with a wake-up of the sending thread.
 */
#include "TelemetryHelper/ThreadSafeWStringQueue.h"

#include <utility>

ThreadSafeWStringQueue::~ThreadSafeWStringQueue() = default;

void ThreadSafeWStringQueue::push(std::u16string line) {
  // Keeps empty strings out, so an empty answer from pop can only mean an empty queue.
  if (line.empty()) return;
  std::lock_guard<std::mutex> guard(m_lock);
  m_lines.push_back(std::move(line));
}

std::size_t ThreadSafeWStringQueue::size() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_lines.size();
}

std::u16string ThreadSafeWStringQueue::pop() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_lines.empty()) return std::u16string();
  std::u16string line = std::move(m_lines.front());
  m_lines.pop_front();
  return line;
}

std::deque<std::u16string> ThreadSafeWStringQueue::takeAll() {
  std::lock_guard<std::mutex> guard(m_lock);
  return std::exchange(m_lines, {});
}

ThreadSafeWStringQueue& g_TelemetryQueue = *new ThreadSafeWStringQueue();
std::condition_variable& g_QueueCondition = *new std::condition_variable();
std::mutex& g_QueueConditionLock = *new std::mutex();
std::mutex& g_RunningLock = *new std::mutex();

namespace telemetry {

void QueueLineForSending(std::u16string line) {
  {
    std::lock_guard<std::mutex> guard(g_QueueConditionLock);
    // Pushing under the condition's lock means a waiter cannot see a size of 0 and then miss the
    // notify before it sleeps.
    g_TelemetryQueue.push(std::move(line));
  }
  g_QueueCondition.notify_one();
}

}  // namespace telemetry
