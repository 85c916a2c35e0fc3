/*
 * Answers the program's path from one shared override if set, otherwise from Windows. Overrides
 * can nest and must end in reverse order, since each restores the value it found.
 */
#include "faxphonebook/store/ModuleFilePath.h"

#include <optional>

#include "platform/Modules.h"

namespace {

std::optional<CQString>& Override() {
  static std::optional<CQString> path;
  return path;
}

}  // namespace

CQString GetModuleFilePath() {
  if (Override()) return *Override();
  WCHAR buffer[4096] = {};
  const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  // A length equal to the buffer size means the path was cut.
  if (length == 0 || length >= std::size(buffer)) return CQString();
  return CQString(buffer, static_cast<int>(length));
}

ScopedModuleFilePathOverride::ScopedModuleFilePathOverride(const CQString& path)
    : m_previous(Override().value_or(CQString())), m_hadPrevious(Override().has_value()) {
  Override() = path;
}

ScopedModuleFilePathOverride::~ScopedModuleFilePathOverride() {
  if (m_hadPrevious) {
    Override() = m_previous;
  } else {
    Override().reset();
  }
}
