// Where the registry's predefined keys live in the machine directory.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/RegistryHiveFile.h"
#include "platform/WinTypes.h"

namespace platform::registry {

// registry/machine.hive (HKEY_LOCAL_MACHINE).
std::filesystem::path MachineHiveFile();
// registry/users/<effective uid>.hive (HKEY_CURRENT_USER).
std::filesystem::path CurrentUserHiveFile();

// The hive behind HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER; ERROR_INVALID_HANDLE
// for any other key, ERROR_PATH_NOT_FOUND when no machine directory is set.
LONG OpenPredefinedHive(HKEY key, std::shared_ptr<RegistryHiveFile>& hive);

bool IsPredefinedKey(HKEY key);

}  // namespace platform::registry
