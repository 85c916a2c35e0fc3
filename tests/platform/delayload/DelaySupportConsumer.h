// DelaySupportConsumer.dll: a module that binds DelayLibA.dll and
// DelayLibB.dll lazily with hooks of its own, for the tests of the
// delay-load support. Its notify hook loads a library by full path from the
// module's own folder; the mode makes the hooks misbehave in the ways the
// tests need. Every notification that either hook receives is recorded.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "tests/platform/delayload/DelayLibraryCalls.h"

struct DelayNotification {
  unsigned code;
  std::string dll;
  std::string function;
  bool failureHook;  // received by the failure hook (else the notify hook)
};

enum class DelayHookMode {
  Normal,                     // the notify hook loads the library
  NoModule,                   // neither hook supplies a module
  FailureHookSuppliesModule,  // the notify hook answers null, the failure hook loads it
  HookThrows,                 // the notify hook throws std::logic_error("refused <dll>")
  SlowLoad,                   // the notify hook waits 100 ms before it loads
  ReplaceMissingFunction,     // the failure hook supplies a function that answers -1000
};

struct DelaySupportConsumerApi {
  const DelayLibraryCalls* calls;
  void (*setMode)(DelayHookMode);
  // The notifications since the last call, in order.
  std::vector<DelayNotification> (*takeNotifications)();
  // The module's __FUnloadDelayLoadedDLL2.
  BOOL (*unload)(const char*);
};

extern "C" const DelaySupportConsumerApi* DelaySupportConsumerGetApi();
