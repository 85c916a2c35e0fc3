#include "platform/RegistryHives.h"

#include <unistd.h>

#include <stdexcept>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/Registry.h"

namespace platform::registry {

std::filesystem::path MachineHiveFile() { return RegistryFolder() / "machine.hive"; }

std::filesystem::path CurrentUserHiveFile() {
  return RegistryFolder() / "users" / (std::to_string(::geteuid()) + ".hive");
}

bool IsPredefinedKey(HKEY key) {
  auto value = static_cast<ULONG_PTR>(reinterpret_cast<UINT_PTR>(key));
  return (value & 0xFFFFFFFF80000000ull) == 0xFFFFFFFF80000000ull;
}

LONG OpenPredefinedHive(HKEY key, std::shared_ptr<RegistryHiveFile>& hive) {
  try {
    if (key == HKEY_LOCAL_MACHINE) {
      hive = OpenHiveFile(MachineHiveFile(), HiveOptions{0644, FileOwnership::Any, false, {}});
      return ERROR_SUCCESS;
    }
    if (key == HKEY_CURRENT_USER) {
      // The users folder is shared (sticky, like /tmp); each hive and its
      // lock file are private to their user.
      hive = OpenHiveFile(CurrentUserHiveFile(), HiveOptions{0600, FileOwnership::CurrentUser, true, {}});
      return ERROR_SUCCESS;
    }
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_INVALID_HANDLE;
}

}  // namespace platform::registry
