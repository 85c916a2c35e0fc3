#include "tools/DriverHost/ModuleInstallation.h"

#include <system_error>

#include "platform/MachineDirectory.h"
#include "platform/RegistryFileStore.h"
#include "platform/WinError.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/RegularFile.h"
#include "tools/DriverHost/StepReporter.h"

namespace driverhost {

namespace {

// Modules are loaded only from a folder and files that nobody but their
// owner may write.
constexpr unsigned MODULE_MODE = 0755;

}  // namespace

std::vector<std::filesystem::path> InstallDriverModules(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(from, error)) {
    throw HostError("cannot install from " + from.string() + ": no such folder");
  }
  try {
    platform::EnsureFolder(driverFilesFolder, MODULE_MODE);
  } catch (const std::exception& failure) {
    throw HostError("cannot make the driver files folder " + driverFilesFolder.string() + ": " + failure.what());
  }
  std::vector<std::filesystem::path> installed;
  for (const char* name : BUILT_DRIVER_MODULES) {
    const std::filesystem::path source = from / name;
    std::vector<BYTE> bytes;
    try {
      bytes = RegularFile(source).ReadAll();
    } catch (const HostError& failure) {
      const bool fMissing = !std::filesystem::exists(source, error);
      throw HostError("cannot install " + std::string(name) + ": " + failure.what() +
                      (fMissing ? " (build it first)" : ""));
    }
    // Written to a new file of a name nobody can guess, created exclusively
    // beside the target (a link planted there is never followed), then
    // renamed over the target: a link at the target is replaced, not
    // followed, and a process that has the old module loaded keeps it
    // intact. A failed write removes its own file.
    const std::filesystem::path target = driverFilesFolder / name;
    const DWORD result = platform::ReplaceStoredFile(target, bytes, MODULE_MODE);
    if (result != ERROR_SUCCESS) {
      throw HostError("cannot install " + source.string() + " into " + driverFilesFolder.string() + ": " +
                      DescribeWin32Error(result));
    }
    installed.push_back(target);
  }
  return installed;
}

}  // namespace driverhost
