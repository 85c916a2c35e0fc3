// The link between this layer's HMODULE values and what stands behind them,
// for resource lookup: the dynamic loader's objects, or the resources of a
// module loaded as data. Internal to the Windows layer.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

namespace platform {

class ResourceDirectory;

// The loader's link map of a module (null: the program), or null with
// ERROR_INVALID_HANDLE for an unknown HMODULE. A module loaded as data has
// none (null, no error set).
const void* ModuleLinkMap(HMODULE module);

// The loader's link map of the object (program or module) whose memory holds
// the address, or null.
const void* LoaderObjectHolding(const void* address);

// Where FindResourceW looks for a module's resources.
struct ModuleResourceSource {
  bool loadedAsData = false;
  // A module loaded as data: its resources, null when its file has no
  // resource section. They stay valid while this pointer is held.
  std::shared_ptr<const ResourceDirectory> dataResources;
  // Any other module (null module: the program): the loader's link map,
  // under which the module registered its resources.
  const void* linkMap = nullptr;
};

// False with ERROR_INVALID_HANDLE for an unknown HMODULE.
bool FindModuleResourceSource(HMODULE module, ModuleResourceSource& source);

}  // namespace platform
