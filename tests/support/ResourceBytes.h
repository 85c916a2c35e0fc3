// A module's resource as the calls under test give it.
#pragma once

#include <string>

#include "platform/Resources.h"

namespace testsupport {

// The bytes of the resource (FindResourceW, LoadResource, LockResource,
// SizeofResource), or "<not found>".
std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type);

}  // namespace testsupport
