#include "tools/DriverHost/ModuleInstallation.h"

#include <algorithm>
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

void MakeFolder(const std::filesystem::path& folder) {
  try {
    platform::EnsureFolder(folder, MODULE_MODE);
  } catch (const std::exception& failure) {
    throw HostError("cannot make the folder " + folder.string() + ": " + failure.what());
  }
}

// Copies one module file into the folder under the same name.
std::filesystem::path InstallModuleFile(const std::filesystem::path& source, const std::filesystem::path& folder) {
  const std::string name = source.filename().string();
  std::error_code error;
  std::vector<BYTE> bytes;
  try {
    bytes = RegularFile(source).ReadAll();
  } catch (const HostError& failure) {
    const bool fMissing = !std::filesystem::exists(source, error);
    throw HostError("cannot install " + name + ": " + failure.what() + (fMissing ? " (build it first)" : ""));
  }
  // Written to a new file of a name nobody can guess, created exclusively
  // beside the target (a link planted there is never followed), then
  // renamed over the target: a link at the target is replaced, not
  // followed, and a process that has the old module loaded keeps it
  // intact. A failed write removes its own file.
  const std::filesystem::path target = folder / name;
  const DWORD result = platform::ReplaceStoredFile(target, bytes, MODULE_MODE);
  if (result != ERROR_SUCCESS) {
    throw HostError("cannot install " + source.string() + " into " + folder.string() + ": " +
                    DescribeWin32Error(result));
  }
  return target;
}

}  // namespace

std::vector<std::filesystem::path> InstallDriverModules(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder) {
  std::error_code error;
  if (!std::filesystem::is_directory(from, error)) {
    throw HostError("cannot install from " + from.string() + ": no such folder");
  }
  MakeFolder(driverFilesFolder);
  std::vector<std::filesystem::path> installed;
  for (const char* name : BUILT_DRIVER_MODULES) installed.push_back(InstallModuleFile(from / name, driverFilesFolder));
  return installed;
}

std::vector<std::filesystem::path> InstallTextLibraries(const std::filesystem::path& from,
                                                        const std::filesystem::path& driverFilesFolder) {
  const std::filesystem::path builtLanguages = from / TEXT_LIBRARIES_FOLDER;
  std::error_code error;
  std::vector<std::filesystem::path> languages;
  for (std::filesystem::directory_iterator it(builtLanguages, error), end; !error && it != end; it.increment(error)) {
    if (it->is_directory(error) && std::filesystem::exists(it->path() / TEXT_LIBRARY_FILE, error)) {
      languages.push_back(it->path());
    }
  }
  if (languages.empty()) {
    throw HostError("cannot install the text libraries: none below " + builtLanguages.string() + " (build them first)");
  }
  std::sort(languages.begin(), languages.end());
  std::vector<std::filesystem::path> installed;
  for (const std::filesystem::path& language : languages) {
    const std::filesystem::path folder = driverFilesFolder / TEXT_LIBRARIES_FOLDER / language.filename();
    MakeFolder(folder);
    installed.push_back(InstallModuleFile(language / TEXT_LIBRARY_FILE, folder));
  }
  return installed;
}

}  // namespace driverhost
