/*
 * Lets two threads begin a call together, and ties a loaded module to the life of an object.
 */
#include "tests/platform/delayload/DelayTestModules.h"

#include <barrier>
#include <stdexcept>
#include <thread>

#include "platform/MachineDirectory.h"

namespace delaytest {

std::array<int, 2> CallOnTwoThreadsAtOnce(const std::function<int(int)>& call) {
  std::barrier start(2);
  std::array<int, 2> results{};
  auto run = [&](int index) {
    // Neither thread passes until both have arrived, so the time it takes to start the second one
    // does not put the first ahead.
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
  // Makes a second call harmless, such as the destructor's after an explicit Free.
  m_module = nullptr;
}

}  // namespace delaytest
