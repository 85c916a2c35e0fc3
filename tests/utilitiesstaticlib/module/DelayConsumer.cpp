/*
 * Gives the tests one function table that drives the delay loader linked into this module: attach,
 * recorded names, early end and the lazily bound library calls.
 */
#include "tests/utilitiesstaticlib/module/DelayConsumer.h"

#include "utilitiesstaticlib/DllDelayLoader.h"

namespace {

void Attach() { SafeToDelayLoadNow(); }

std::vector<std::string> LoadedNames() { return DllDelayLoader::GetLoadedDllNames(); }

void EndLoader() { GetDllDelayLoader().~DllDelayLoader(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const DelayConsumerApi* DelayConsumerGetApi() {
  static const DelayConsumerApi api{&GetDelayLibraryCalls(), &Attach, &LoadedNames, &EndLoader};
  return &api;
}
