/*
 * Supplies a module's two delay-load hooks and an exported table through which a test steers and
 * watches them. A test sets the mode, calls a library function through the table and then takes
 * the notifications. Each hook records its call first and only then acts on the mode. The mode is
 * atomic and the list has a lock, because hooks can run on several threads at once.
 */
#include "tests/platform/delayload/DelaySupportConsumer.h"

#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "platform/DelayLoad.h"
#include "platform/TextConversion.h"

namespace {

std::atomic<DelayHookMode> g_mode{DelayHookMode::Normal};
std::mutex g_notificationsLock;
std::vector<DelayNotification> g_notifications;

void Record(unsigned code, PDelayLoadInfo info, bool failureHook) {
  std::lock_guard<std::mutex> guard(g_notificationsLock);
  // Copies the names into strings, so the record does not depend on info after the hook returns.
  g_notifications.push_back(DelayNotification{code, info->szDll, info->dlp.szProcName, failureHook});
}

HMODULE LoadBesideModule(const char* dll) {
  Dl_info self{};
  ::dladdr(reinterpret_cast<void*>(&LoadBesideModule), &self);
  // Built from this module's own file, so the result does not depend on the working directory or a
  // search path.
  const std::filesystem::path path = std::filesystem::path(self.dli_fname).parent_path() / dll;
  return LoadLibraryExW(platform::Utf8ToUtf16(path.string()).c_str(), nullptr, 0);
}

int ReplacementFunction(int, int) { return -1000; }

FARPROC NotifyHook(unsigned code, PDelayLoadInfo info) {
  Record(code, info, false);
  // Null overrides nothing, so the delay-load helper goes on with its own handling of that step.
  if (code != dliNotePreLoadLibrary) return nullptr;
  switch (g_mode.load()) {
    case DelayHookMode::NoModule:
    case DelayHookMode::FailureHookSuppliesModule:
      return nullptr;
    case DelayHookMode::HookThrows:
      throw std::logic_error(std::string("refused ") + info->szDll);
    case DelayHookMode::SlowLoad:
      // Keeps the load open long enough for a second thread to reach the same library before it is
      // bound.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      break;
    default:
      break;
  }
  return reinterpret_cast<FARPROC>(LoadBesideModule(info->szDll));
}

FARPROC FailureHook(unsigned code, PDelayLoadInfo info) {
  Record(code, info, true);
  if (code == dliFailLoadLib && g_mode.load() == DelayHookMode::FailureHookSuppliesModule) {
    return reinterpret_cast<FARPROC>(LoadBesideModule(info->szDll));
  }
  if (code == dliFailGetProc && g_mode.load() == DelayHookMode::ReplaceMissingFunction) {
    return reinterpret_cast<FARPROC>(&ReplacementFunction);
  }
  return nullptr;
}

void SetMode(DelayHookMode mode) { g_mode.store(mode); }

std::vector<DelayNotification> TakeNotifications() {
  std::lock_guard<std::mutex> guard(g_notificationsLock);
  // Hands over the list and empties it under one lock, so no notification is lost or answered
  // twice.
  return std::exchange(g_notifications, {});
}

BOOL Unload(const char* dll) { return __FUnloadDelayLoadedDLL2(dll); }

}  // namespace

extern "C" {
// The delay-load helper finds the hooks by these exact names, so they need C linkage.
PfnDliHook __pfnDliNotifyHook2 = NotifyHook;
PfnDliHook __pfnDliFailureHook2 = FailureHook;
}

extern "C" __attribute__((visibility("default"))) const DelaySupportConsumerApi* DelaySupportConsumerGetApi() {
  static const DelaySupportConsumerApi api{&GetDelayLibraryCalls(), &SetMode, &TakeNotifications, &Unload};
  return &api;
}
