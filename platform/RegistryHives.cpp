#include "platform/RegistryHives.h"

#include <unistd.h>

#include <mutex>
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

namespace {

// The hive behind a predefined key stays open between calls, so that it is
// parsed once rather than at every call that starts from the key; another
// machine directory (tests change it) replaces it.
std::shared_ptr<RegistryHiveFile> KeptHive(std::shared_ptr<RegistryHiveFile>& kept, const std::filesystem::path& file,
                                           const HiveOptions& options) {
  static std::mutex mutex;
  std::lock_guard<std::mutex> guard(mutex);
  if (!kept || kept->File() != file) kept = OpenHiveFile(file, options);
  return kept;
}

}  // namespace

LONG OpenPredefinedHive(HKEY key, std::shared_ptr<RegistryHiveFile>& hive) {
  // Never destroyed: key handles may close during exit.
  static auto* machine = new std::shared_ptr<RegistryHiveFile>();
  static auto* currentUser = new std::shared_ptr<RegistryHiveFile>();
  try {
    if (key == HKEY_LOCAL_MACHINE) {
      hive = KeptHive(*machine, MachineHiveFile(), HiveOptions{0644, FileOwnership::Any, false, {}, {}});
      return ERROR_SUCCESS;
    }
    if (key == HKEY_CURRENT_USER) {
      // The users folder is shared (sticky, like /tmp); each hive and its
      // lock file are private to their user.
      hive = KeptHive(*currentUser, CurrentUserHiveFile(), HiveOptions{0600, FileOwnership::CurrentUser, true, {}, {}});
      return ERROR_SUCCESS;
    }
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  return ERROR_INVALID_HANDLE;
}

}  // namespace platform::registry
