// The link between this layer's HMODULE values and the dynamic loader's
// objects, for resource lookup. Internal to the Windows layer.
#pragma once

#include "platform/WinTypes.h"

namespace platform {

// The loader's link map of a module (null: the program), or null with
// ERROR_INVALID_HANDLE for an unknown HMODULE.
const void* ModuleLinkMap(HMODULE module);

// The loader's link map of the object (program or module) whose memory holds
// the address, or null.
const void* LoaderObjectHolding(const void* address);

}  // namespace platform
