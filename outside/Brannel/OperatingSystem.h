// OperatingSystem: facts about the system the code runs on.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/Modules.h"

class OperatingSystem {
 public:
  // Whether the running thread may write the user's registry values. Every
  // process here runs as the user whose values it writes, so: always true.
  static bool IsOkToWriteToHkcu();
  // Whether windows are drawn with visual styles (on for the application and
  // active, as IsAppThemed and IsThemeActive answer).
  static bool IsUiThemeEnabled();

  // Whether a regular file is at the path (a folder is not a file).
  static bool FileExists(const CQString& path);

  // The holder of one loaded module (OperatingSystemModules.cpp): an object
  // that loads a library by absolute path (LoadLibraryExW; the second
  // argument, when true, keeps a module already loaded instead of loading
  // again), answers its exports and unloads it when told or destroyed.
  OperatingSystem() = default;
  ~OperatingSystem();
  OperatingSystem(const OperatingSystem&) = delete;
  OperatingSystem& operator=(const OperatingSystem&) = delete;
  bool LoadModule(const CQString& path, bool keepLoaded);
  FARPROC GetProcAddress(const char* name) const;
  void UnloadModule();
  bool IsModuleLoaded() const { return m_module != nullptr; }

 private:
  HMODULE m_module = nullptr;
};
