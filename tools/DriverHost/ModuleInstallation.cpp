#include "tools/DriverHost/ModuleInstallation.h"

#include <system_error>

#include "tools/DriverHost/HostError.h"

namespace driverhost {

std::vector<std::filesystem::path> InstallDriverModules(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(from, error)) {
    throw HostError("cannot install from " + from.string() + ": no such folder");
  }
  std::filesystem::create_directories(driverFilesFolder, error);
  if (error) throw HostError("cannot make the driver files folder " + driverFilesFolder.string() + ": " + error.message());
  std::vector<std::filesystem::path> installed;
  for (const char* name : BUILT_DRIVER_MODULES) {
    const std::filesystem::path source = from / name;
    if (!std::filesystem::is_regular_file(source, error)) {
      throw HostError("cannot install " + std::string(name) + ": " + source.string() + " does not exist (build it first)");
    }
    const std::filesystem::path target = driverFilesFolder / name;
    // A new file replaces the old by rename, so a process that has the old
    // one loaded keeps its copy intact.
    const std::filesystem::path temporary = driverFilesFolder / (std::string(name) + ".installing");
    std::filesystem::copy_file(source, temporary, std::filesystem::copy_options::overwrite_existing, error);
    if (!error) std::filesystem::rename(temporary, target, error);
    if (error) {
      std::filesystem::remove(temporary);
      throw HostError("cannot install " + source.string() + " into " + driverFilesFolder.string() + ": " +
                      error.message());
    }
    installed.push_back(target);
  }
  return installed;
}

}  // namespace driverhost
