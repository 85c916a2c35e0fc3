#include "tests/utilitiesstaticlib/module/DelayConsumer.h"

#include "complugins/ModuleInstance.h"
#include "platform/Modules.h"
#include "utilitiesstaticlib/DllDelayLoader.h"

namespace {

void Attach() {
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&Attach), &ghInstance);
  SafeToDelayLoadNow();
}

std::vector<std::string> LoadedNames() { return DllDelayLoader::GetLoadedDllNames(); }

void EndLoader() { GetDllDelayLoader().~DllDelayLoader(); }

}  // namespace

extern "C" __attribute__((visibility("default"))) const DelayConsumerApi* DelayConsumerGetApi() {
  static const DelayConsumerApi api{&GetDelayLibraryCalls(), &Attach, &LoadedNames, &EndLoader};
  return &api;
}
