#include "tests/platform/delayload/DelayTestModules.h"

#include <link.h>

#include <barrier>
#include <stdexcept>
#include <thread>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/support/ChildProcess.h"

namespace delaytest {

namespace {

struct FileSearch {
  std::filesystem::path file;
  bool found = false;
};

int VisitLoadedObject(struct dl_phdr_info* info, std::size_t, void* context) {
  auto& search = *static_cast<FileSearch*>(context);
  if (info->dlpi_name == nullptr || *info->dlpi_name == 0) return 0;
  std::error_code error;
  if (std::filesystem::weakly_canonical(info->dlpi_name, error) == search.file) search.found = true;
  return search.found ? 1 : 0;
}

}  // namespace

void InstallModule(const std::string& builtFile, const std::filesystem::path& folder, const std::string& asName) {
  platform::EnsureFolder(folder);  // 0755 whatever the umask: modules load only from a folder others cannot write
  std::filesystem::copy_file(testsupport::BuildBinDirectory() / builtFile, folder / (asName.empty() ? builtFile : asName),
                             std::filesystem::copy_options::overwrite_existing);
}

bool IsLoadedFromFile(const std::filesystem::path& file) {
  FileSearch search;
  search.file = std::filesystem::weakly_canonical(file);
  ::dl_iterate_phdr(VisitLoadedObject, &search);
  return search.found;
}

std::array<int, 2> CallOnTwoThreadsAtOnce(const std::function<int(int)>& call) {
  std::barrier start(2);
  std::array<int, 2> results{};
  auto run = [&](int index) {
    start.arrive_and_wait();
    results[index] = call(index);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  first.join();
  second.join();
  return results;
}

LoadedModule::LoadedModule(const std::filesystem::path& file) {
  m_module = LoadLibraryW(platform::WindowsPath(file).c_str());
  if (m_module == nullptr) throw std::runtime_error("cannot load " + file.string() + ": " + platform::LastModuleLoadError());
}

LoadedModule::~LoadedModule() { Free(); }

void LoadedModule::Free() {
  if (m_module != nullptr) FreeLibrary(m_module);
  m_module = nullptr;
}

}  // namespace delaytest
