/*
 * Copies a module's resource into a string by its stored size, so embedded zeros survive; a
 * missing one gives "<not found>".
 */
#include "tests/platform/support/ResourceBytes.h"

namespace platformtest {

std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return "<not found>";
  const void* data = LockResource(LoadResource(module, found));
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

}  // namespace platformtest
