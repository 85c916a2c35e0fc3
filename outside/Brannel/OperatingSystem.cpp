/*
 * Answers whether user registry values may be written and what the running program is called. Each
 * answer looks first at a process-wide override held in a function-local static, and asks the
 * environment or the /proc file system when that override is empty.
 */
#include "outside/Brannel/OperatingSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/TextConversion.h"

namespace {

std::optional<bool>& HkcuWritesOverride() {
  static std::optional<bool> allowed;
  return allowed;
}

}  // namespace

bool OperatingSystem::IsOkToWriteToHkcu() {
  if (HkcuWritesOverride().has_value()) return *HkcuWritesOverride();
  const char* setting = std::getenv("BRANNEL_HKCU_WRITES");
  // An unset variable allows writing, and so does any value other than exactly "0".
  return setting == nullptr || std::string(setting) != "0";
}

void OperatingSystem::OverrideOkToWriteToHkcuForTesting(std::optional<bool> allowed) {
  HkcuWritesOverride() = allowed;
}

namespace {

std::optional<CQString>& ModuleNameOverride() {
  static std::optional<CQString> name;
  return name;
}

}  // namespace

void OperatingSystem::OverrideModuleNameForTesting(std::optional<CQString> name) {
  ModuleNameOverride() = std::move(name);
}

CQString OperatingSystem::GetNameOfModule(bool fWithPath) const {
  // The override is returned as it was set, so fWithPath has no effect on it.
  if (const std::optional<CQString>& name = ModuleNameOverride()) return *name;
  std::error_code error;
  const std::string path = std::filesystem::read_symlink("/proc/self/exe", error).string();
  // An unreadable link gives an empty name instead of an exception.
  if (error) return CQString();
  const std::string shown = fWithPath ? path : std::filesystem::path(path).filename().string();
  return CQString(platform::Utf8ToUtf16(shown));
}
