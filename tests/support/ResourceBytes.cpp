/*
 * Copies a resource's bytes into a string, with the length from SizeofResource so that zero bytes
 * are kept.
 */
#include "tests/support/ResourceBytes.h"

namespace testsupport {

std::string ResourceBytes(HMODULE module, LPCWSTR name, LPCWSTR type) {
  HRSRC found = FindResourceW(module, name, type);
  if (!found) return "<not found>";
  const void* data = LockResource(LoadResource(module, found));
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

}  // namespace testsupport
