// The message queue of one thread: posted and input messages, messages sent
// from other threads, timers, keyboard hooks, focus and key state.
#pragma once

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

struct ThreadQueue;

// A message sent from another thread, waiting for its owner thread to run it.
struct CrossThreadSend {
  MSG message{};
  LRESULT result = 0;
  bool done = false;
  std::shared_ptr<ThreadQueue> sender;
};

struct QueuedMessage {
  MSG message{};
  bool input = false;  // keyboard and mouse input: passes the hooks, sets key state
};

struct Timer {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT interval = 0;
  TIMERPROC procedure = nullptr;
  ULONGLONG due = 0;
};

struct Hook {
  HHOOK handle = nullptr;
  int kind = 0;
  HOOKPROC procedure = nullptr;
};

struct ThreadQueue {
  DWORD threadId = 0;
  std::mutex lock;
  std::condition_variable wake;
  bool alive = true;
  std::deque<QueuedMessage> posted;
  std::deque<std::shared_ptr<CrossThreadSend>> incomingSends;
  bool quitPosted = false;
  int quitCode = 0;

  // Owner-thread state (touched only by the owner thread).
  std::vector<Timer> timers;
  std::vector<Hook> hooks;  // newest first
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  std::array<BYTE, 256> keyState{};
  DWORD lastMessageTime = 0;
  POINT lastMessagePoint{};
};

DWORD CurrentThreadId();
// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// The queue of a thread, or null when the thread has none (or has ended).
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD threadId);
// Wakes every waiting thread (a manual clock moved on).
void WakeAllQueues();

// Posts into a queue; false when the thread has ended.
bool PostToQueue(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool input);

// Runs the sends that other threads are waiting on (owner thread only).
void RunIncomingSends(const std::shared_ptr<ThreadQueue>& queue);

}  // namespace platform::ui
