// Registry key handles: kernel-table objects that name a key of a hive by
// path, with the access they were opened for, and the helpers every
// registry call uses to reach the key behind an HKEY.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/Registry.h"
#include "platform/RegistryHiveFile.h"

namespace platform::registry {

class RegistryKeyObject : public KernelObject {
 public:
  RegistryKeyObject(std::shared_ptr<RegistryHiveFile> hive, std::vector<std::u16string> path, REGSAM access)
      : m_hive(std::move(hive)), m_path(std::move(path)), m_access(access) {}
  const char* KindName() const override { return "registry key"; }

  const std::shared_ptr<RegistryHiveFile>& Hive() const { return m_hive; }
  const std::vector<std::u16string>& Path() const { return m_path; }
  REGSAM Access() const { return m_access; }

 private:
  std::shared_ptr<RegistryHiveFile> m_hive;
  std::vector<std::u16string> m_path;
  REGSAM m_access;
};

// What an HKEY stands for: a hive, a key path in it and the access granted.
struct ResolvedKey {
  std::shared_ptr<RegistryHiveFile> hive;
  std::vector<std::u16string> path;
  REGSAM access = 0;
};

// A predefined key (with all access) or an open key handle.
LONG ResolveKey(HKEY key, ResolvedKey& resolved);

// Rights that change a key or its values (with the standard DELETE right).
inline constexpr REGSAM kDeleteRight = 0x00010000;
inline constexpr REGSAM kChangingRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | kDeleteRight;

// Runs `read` on the key as it stands now. ERROR_ACCESS_DENIED without the
// needed rights, ERROR_KEY_DELETED when the key is gone.
LONG ReadKey(const ResolvedKey& key, REGSAM needed, const std::function<LONG(const RegistryKeyNode&)>& read);

// Runs `change` on the key under the hive's lock; `change` sets `changed`
// when the hive must be written. Needs any of `needed`.
LONG ChangeKey(const ResolvedKey& key, REGSAM needed,
               const std::function<LONG(RegistryKeyNode& node, bool& changed)>& change);

// The current time as a FILETIME count, for a key's last write time.
std::uint64_t KeyTimeNow();

}  // namespace platform::registry
