// OperatingSystem's files and the module it holds.
#include <sys/stat.h>

#include "outside/Brannel/OperatingSystem.h"
#include "platform/MachineDirectory.h"

bool OperatingSystem::FileExists(const CQString& path) {
  if (path.IsEmpty()) return false;
  struct stat status {};
  // stat follows symbolic links, so a link to a regular file counts as a file.
  return stat(platform::NativePath(path.View()).c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

OperatingSystem::~OperatingSystem() { UnloadModule(); }

bool OperatingSystem::LoadModule(const CQString& path, bool keepLoaded) {
  if (m_module != nullptr) {
    // The path is not compared: whichever module is held stays, and the call succeeds.
    if (keepLoaded) return true;
    UnloadModule();
  }
  m_module = LoadLibraryExW(path, nullptr, 0);
  return m_module != nullptr;
}

FARPROC OperatingSystem::GetProcAddress(const char* name) const {
  return m_module == nullptr ? nullptr : ::GetProcAddress(m_module, name);
}

void OperatingSystem::UnloadModule() {
  if (m_module == nullptr) return;
  FreeLibrary(m_module);
  // Clearing the handle keeps a later call, or the destructor, from freeing the module twice.
  m_module = nullptr;
}
