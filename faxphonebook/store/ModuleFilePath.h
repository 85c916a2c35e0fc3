// The program's own file, from which the store finds its library: the
// library is loaded only from the program's folder, by absolute path.
#pragma once

#include "outside/Brannel/CQString.h"

// The program's path in Windows form (GetModuleFileNameW of the program).
CQString GetModuleFilePath();

// Makes GetModuleFilePath answer another path while it lives, so that tests
// can place a library of their choice "beside the program".
class ScopedModuleFilePathOverride {
 public:
  explicit ScopedModuleFilePathOverride(const CQString& path);
  ~ScopedModuleFilePathOverride();
  ScopedModuleFilePathOverride(const ScopedModuleFilePathOverride&) = delete;
  ScopedModuleFilePathOverride& operator=(const ScopedModuleFilePathOverride&) = delete;

 private:
  CQString m_previous;
  bool m_hadPrevious;
};
