/*
 * Copies built modules into a test's folder and answers two separate questions about loading. One
 * walks the objects that the process's dynamic loader has mapped and compares real paths; the
 * other asks the platform layer for a module handle. The two can be checked against each other
 * after a load or an unload.
 */
#include "tests/support/BuiltModules.h"

#include <link.h>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "tests/support/ChildProcess.h"

namespace testsupport {

namespace {

struct FileSearch {
  std::filesystem::path file;
  bool found = false;
};

int VisitLoadedObject(struct dl_phdr_info* info, std::size_t, void* context) {
  auto& search = *static_cast<FileSearch*>(context);
  // An object without a name has no path to compare, so the walk goes on.
  if (info->dlpi_name == nullptr || *info->dlpi_name == 0) return 0;
  std::error_code error;
  if (std::filesystem::weakly_canonical(info->dlpi_name, error) == search.file) search.found = true;
  // A nonzero answer ends dl_iterate_phdr's walk at the first match.
  return search.found ? 1 : 0;
}

}  // namespace

void InstallBuiltModule(const std::string& builtFile, const std::filesystem::path& folder, const std::string& asName) {
  platform::EnsureFolder(folder);
  std::filesystem::copy_file(BuildBinDirectory() / builtFile, folder / (asName.empty() ? builtFile : asName),
                             std::filesystem::copy_options::overwrite_existing);
}

bool IsLoadedFromFile(const std::filesystem::path& file) {
  FileSearch search;
  // Resolved once before the walk, because the visitor compares against an already canonical path.
  search.file = std::filesystem::weakly_canonical(file);
  ::dl_iterate_phdr(VisitLoadedObject, &search);
  return search.found;
}

bool HasModuleHandle(const std::filesystem::path& file) {
  return GetModuleHandleW(platform::WindowsPath(file).c_str()) != nullptr;
}

}  // namespace testsupport
