// DelayConsumer.dll: a module built like the plug-in for the delay loader's
// tests. It links the delay loader and binds DelayLibA.dll and DelayLibB.dll
// lazily through it; its attach and the loader's end are run by the tests.
#pragma once

#include <string>
#include <vector>

#include "tests/platform/delayload/DelayLibraryCalls.h"

struct DelayConsumerApi {
  const DelayLibraryCalls* calls;
  // What the module's entry point does at attach: keeps the module handle
  // and lets the loader load from then on.
  void (*attach)();
  // The names of the libraries that the loader recorded.
  std::vector<std::string> (*loadedNames)();
  // Ends the loader now, as at module end (the module's unload ends it
  // again).
  void (*endLoader)();
};

extern "C" const DelayConsumerApi* DelayConsumerGetApi();
