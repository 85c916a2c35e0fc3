// What the delay-load tests share: a consumer module loaded by its path, and
// two calls made at the same moment.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/Modules.h"

namespace delaytest {

// Runs call(0) and call(1) on two threads that start them at the same
// moment, and answers their results in that order.
std::array<int, 2> CallOnTwoThreadsAtOnce(const std::function<int(int)>& call);

// A module loaded by full path (LoadLibraryW) for the life of the object.
class LoadedModule {
 public:
  explicit LoadedModule(const std::filesystem::path& file);
  ~LoadedModule();
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  HMODULE Handle() const { return m_module; }
  // The module's export (null when it has none).
  template <typename Function>
  Function Export(const char* name) const {
    return reinterpret_cast<Function>(GetProcAddress(m_module, name));
  }
  // Frees the module now.
  void Free();

 private:
  HMODULE m_module = nullptr;
};

}  // namespace delaytest
