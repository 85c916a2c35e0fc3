// The queue of command lines between the master's main thread (the only
// pusher) and the sending thread (the only popper), and the process-wide
// objects through which the two threads meet.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

class ThreadSafeWStringQueue {
 public:
  virtual ~ThreadSafeWStringQueue();

  // An empty line is dropped without taking the lock. Wakes nobody: the
  // caller wakes the sending thread.
  void push(std::u16string line);
  std::size_t size();
  // The oldest line, removed under one hold of the lock; empty when the
  // queue is (an ending master may have taken the lines meanwhile).
  std::u16string pop();
  // Every queued line, oldest first, removed under one hold of the lock.
  std::deque<std::u16string> takeAll();

 private:
  std::deque<std::u16string> m_lines;
  std::mutex m_lock;
};

// Built before the program's entry and never destroyed, so that a sending
// thread still busy when the process ends finds them intact.
extern ThreadSafeWStringQueue& g_TelemetryQueue;
// Signalled after each push and at the master's end; waits with
// g_QueueConditionLock, which the main thread holds while it pushes.
extern std::condition_variable& g_QueueCondition;
extern std::mutex& g_QueueConditionLock;
// Held by the master's main thread while lines may still come; free means
// "end" to the sending thread.
extern std::mutex& g_RunningLock;

namespace telemetry {

// Pushes a line under g_QueueConditionLock and wakes one waiter.
void QueueLineForSending(std::u16string line);

}  // namespace telemetry
