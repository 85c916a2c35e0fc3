/*
 * Turns an HKEY into a hive, a path and rights, and runs callbacks on the key found there. Callers
 * use ResolveKey first and pass its result to ReadKey, which looks at a snapshot, or to ChangeKey,
 * which works on the copy made by Modify. Nodes are looked up by path at each call, so a handle
 * can outlive its key and then gets ERROR_KEY_DELETED.
 */
#include "platform/RegistryKeyHandle.h"

#include "platform/RegistryHives.h"
#include "platform/Time.h"

namespace platform::registry {

LONG ResolveKey(HKEY key, ResolvedKey& resolved) {
  if (IsPredefinedKey(key)) {
    resolved.path.clear();
    resolved.access = KEY_ALL_ACCESS;
    return OpenPredefinedHive(key, resolved.hive);
  }
  auto object = LookupHandleAs<RegistryKeyObject>(reinterpret_cast<HANDLE>(key));
  if (!object) return ERROR_INVALID_HANDLE;
  resolved.hive = object->Hive();
  resolved.path = object->Path();
  resolved.access = object->Access();
  return ERROR_SUCCESS;
}

LONG ReadKey(const ResolvedKey& key, REGSAM needed, const std::function<LONG(const RegistryKeyNode&)>& read) {
  if ((key.access & needed) != needed) return ERROR_ACCESS_DENIED;
  std::shared_ptr<const RegistryKeyNode> root;
  if (LONG error = key.hive->Snapshot(root); error != ERROR_SUCCESS) return error;
  const RegistryKeyNode* node = root->Find(key.path);
  if (!node) return ERROR_KEY_DELETED;
  return read(*node);
}

LONG ChangeKey(const ResolvedKey& key, REGSAM needed,
               const std::function<LONG(RegistryKeyNode& node, bool& changed)>& change) {
  // One matching right is enough here, whereas ReadKey wants all of them: KEY_SET_VALUE alone
  // passes a check for kChangingRights.
  if ((key.access & needed) == 0) return ERROR_ACCESS_DENIED;
  return key.hive->Modify([&](RegistryKeyNode& root, bool& changed) -> LONG {
    RegistryKeyNode* node = root.Find(key.path);
    if (!node) return ERROR_KEY_DELETED;
    return change(*node, changed);
  });
}

std::uint64_t KeyTimeNow() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return FileTimeValue(now);
}

}  // namespace platform::registry
