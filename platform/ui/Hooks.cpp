// Thread hooks. The keyboard hook chain runs, newest hook first, when the
// thread's message loop takes a key message from its queue.
#include <algorithm>
#include <map>
#include <mutex>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/internal/MessageDispatch.h"

using namespace platform::ui;

namespace {

// Finds the thread of a hook from its handle, since UnhookWindowsHookEx is given nothing else. The
// hooks themselves stay in the queue of their thread.
struct HookDirectory {
  std::mutex lock;
  std::map<HHOOK, DWORD> threadOf;
  std::uintptr_t next = 0x5000;
};

HookDirectory& Directory() {
  static HookDirectory* directory = new HookDirectory();
  return *directory;
}

// Answers 0 for an unknown handle. Takes the directory's lock, which is not recursive, so callers
// must not hold it.
DWORD ThreadOfHook(HHOOK hook) {
  auto& directory = Directory();
  std::lock_guard<std::mutex> guard(directory.lock);
  auto it = directory.threadOf.find(hook);
  return it == directory.threadOf.end() ? 0 : it->second;
}

// Runs just the first hook of the kind at or after index; later ones run only if that procedure
// calls CallNextHookEx. Answers 0 when none is left.
LRESULT CallFrom(const std::vector<Hook>& chain, std::size_t index, int kind, int code, WPARAM wParam,
                 LPARAM lParam) {
  for (std::size_t i = index; i < chain.size(); ++i) {
    if (chain[i].kind == kind) return chain[i].procedure(code, wParam, lParam);
  }
  return 0;
}

}  // namespace

namespace platform::ui {

// True means a hook answered nonzero. The flag removing decides whether the procedure is told
// HC_ACTION or HC_NOREMOVE.
bool RunKeyboardHooks(const std::shared_ptr<ThreadQueue>& queue, const MSG& message, bool removing) {
  std::vector<Hook> chain = queue->hooks;  // a hook may unhook itself while it runs
  if (std::none_of(chain.begin(), chain.end(), [](const Hook& h) { return h.kind == WH_KEYBOARD; })) return false;
  LRESULT result =
      CallFrom(chain, 0, WH_KEYBOARD, removing ? HC_ACTION : HC_NOREMOVE, message.wParam, message.lParam);
  return result != 0;
}

}  // namespace platform::ui

HHOOK SetWindowsHookExW(int kind, HOOKPROC procedure, HINSTANCE, DWORD threadId) {
  if (procedure == nullptr || kind != WH_KEYBOARD) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (threadId == 0) threadId = CurrentThreadId();
  auto queue = QueueOfThread(threadId);
  if (!queue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto& directory = Directory();
  HHOOK handle = nullptr;
  {
    std::lock_guard<std::mutex> guard(directory.lock);
    handle = reinterpret_cast<HHOOK>(directory.next);
    // Handles count up by 4, 0x5000 then 0x5004, and are not reused, so a stale handle does not
    // name a newer hook.
    directory.next += 4;
    directory.threadOf[handle] = threadId;
  }
  // Inserting at the front keeps the newest hook first, the order in which CallFrom walks the
  // chain.
  queue->hooks.insert(queue->hooks.begin(), Hook{handle, kind, procedure});
  return handle;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  DWORD threadId = ThreadOfHook(hook);
  auto queue = threadId != 0 ? QueueOfThread(threadId) : nullptr;
  if (!queue) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto& hooks = queue->hooks;
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.handle == hook; }),
              hooks.end());
  auto& directory = Directory();
  std::lock_guard<std::mutex> guard(directory.lock);
  directory.threadOf.erase(hook);
  return TRUE;
}

// Finds the caller's hook in the current thread's chain and goes on behind it: in a chain C, B, A
// a call from C starts at index 1 and reaches B. A handle no longer in the chain, as after
// unhooking itself, gives 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto queue = CurrentQueue();
  std::vector<Hook> chain = queue->hooks;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    if (chain[i].handle == hook) return CallFrom(chain, i + 1, chain[i].kind, code, wParam, lParam);
  }
  return 0;
}
