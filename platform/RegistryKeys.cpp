// Registry calls on keys: open, create, close, delete, enumerate, describe.
#include <algorithm>
#include <cstring>

#include "platform/RegistryHives.h"
#include "platform/RegistryKeyHandle.h"
#include "platform/Time.h"

using platform::registry::ChangeKey;
using platform::registry::kChangingRights;
using platform::registry::KeyTimeNow;
using platform::registry::ReadKey;
using platform::registry::RegistryKeyNode;
using platform::registry::RegistryKeyObject;
using platform::registry::ResolvedKey;
using platform::registry::ResolveKey;
using platform::registry::SplitKeyPath;

namespace {

constexpr REGSAM kIgnoredRights = KEY_WOW64_64KEY | KEY_WOW64_32KEY;
constexpr REGSAM kMaximumAllowed = 0x02000000;

// The rights a new handle gets; write rights need a hive the user may write.
LONG GrantAccess(const ResolvedKey& key, REGSAM desired, REGSAM& granted) {
  // The registry view flags have no effect here and are not stored: KEY_READ | KEY_WOW64_64KEY
  // grants KEY_READ.
  desired &= ~kIgnoredRights;
  bool writable = key.hive->Writable();
  // The hive decides what the maximum is: KEY_ALL_ACCESS when the user may write it, KEY_READ when
  // not. The marker bit itself is not stored in the handle.
  if (desired & kMaximumAllowed) {
    granted = (desired & ~kMaximumAllowed) | (writable ? KEY_ALL_ACCESS : KEY_READ);
    return ERROR_SUCCESS;
  }
  // Refused when the handle is asked for, rather than at the first change made through it.
  if ((desired & kChangingRights) && !writable) return ERROR_ACCESS_DENIED;
  granted = desired;
  return ERROR_SUCCESS;
}

// Sets *result only on success, so callers clear it beforehand. The rights follow from the request
// and the hive, not from those of the key that the call started from.
LONG NewHandle(const ResolvedKey& key, std::vector<std::u16string> path, REGSAM desired, PHKEY result) {
  REGSAM granted = 0;
  if (LONG error = GrantAccess(key, desired, granted); error != ERROR_SUCCESS) return error;
  HANDLE handle = platform::InsertHandle(std::make_shared<RegistryKeyObject>(key.hive, std::move(path), granted));
  if (!handle) return ERROR_NOT_ENOUGH_MEMORY;
  *result = reinterpret_cast<HKEY>(handle);
  return ERROR_SUCCESS;
}

// The parent key's path followed by the subkey's components.
LONG ChildPath(const ResolvedKey& parent, LPCWSTR subKey, std::vector<std::u16string>& path) {
  std::vector<std::u16string> components;
  if (LONG error = SplitKeyPath(subKey, components); error != ERROR_SUCCESS) return error;
  // Keeps keys within the depth that the hive reader accepts. With the limit of 512, a parent 510
  // levels deep can take "a\b" but not "a\b\c", which would make 513.
  if (parent.path.size() + components.size() > platform::registry::kMaxKeyDepth) return ERROR_BAD_PATHNAME;
  path = parent.path;
  path.insert(path.end(), components.begin(), components.end());
  return ERROR_SUCCESS;
}

// The buffer must have room for the name and a terminating zero, which the caller checks: "Run"
// needs 4 units. The name is copied as raw units, so WCHAR must be as wide as char16_t.
void CopyName(const std::u16string& name, LPWSTR buffer) {
  std::memcpy(buffer, name.data(), name.size() * sizeof(WCHAR));
  buffer[name.size()] = 0;
}

// Splits "a\b\c" into the parent components and the last name; the last
// name must exist.
LONG SplitLast(LPCWSTR subKey, std::vector<std::u16string>& parent, std::u16string& last) {
  // An empty path would name the key itself and has no last component to take.
  if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
  if (LONG error = SplitKeyPath(subKey, parent); error != ERROR_SUCCESS) return error;
  // Relies on SplitKeyPath giving at least one component for a path that is not empty.
  last = parent.back();
  parent.pop_back();
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  ResolvedKey parent;
  if (LONG error = ResolveKey(hKey, parent); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string> path;
  if (LONG error = ChildPath(parent, lpSubKey, path); error != ERROR_SUCCESS) return error;
  std::shared_ptr<const RegistryKeyNode> root;
  if (LONG error = parent.hive->Snapshot(root); error != ERROR_SUCCESS) return error;
  // Both lookups use the same snapshot. Testing the starting key first tells a handle whose key
  // was deleted from a subkey that is simply not there.
  if (!root->Find(parent.path)) return ERROR_KEY_DELETED;
  if (!root->Find(path)) return ERROR_FILE_NOT_FOUND;
  // The handle stores the path and not the node, so holding it open does not keep the key from
  // being deleted.
  return NewHandle(parent, std::move(path), samDesired, phkResult);
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPCWSTR, DWORD, REGSAM samDesired,
                        LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult) return ERROR_INVALID_PARAMETER;
  *phkResult = nullptr;
  ResolvedKey parent;
  if (LONG error = ResolveKey(hKey, parent); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string> path;
  if (LONG error = ChildPath(parent, lpSubKey, path); error != ERROR_SUCCESS) return error;
  // ChangeKey hands over the starting key's node, so the walk needs only the names below it. From
  // a handle on "Software", "App\Run" gives the path {Software, App, Run} and below {App, Run}.
  std::vector<std::u16string> below(path.begin() + static_cast<std::ptrdiff_t>(parent.path.size()), path.end());

  DWORD disposition = REG_OPENED_EXISTING_KEY;
  std::shared_ptr<const RegistryKeyNode> root;
  if (LONG error = parent.hive->Snapshot(root); error != ERROR_SUCCESS) return error;
  if (!root->Find(parent.path)) return ERROR_KEY_DELETED;
  // A key that exists already is opened without the hive's lock and without the right to create
  // subkeys.
  if (!root->Find(path)) {
    // Another process may create the key meanwhile; the walk under the
    // hive's lock decides which of the two dispositions holds.
    LONG error = ChangeKey(parent, KEY_CREATE_SUB_KEY, [&](RegistryKeyNode& node, bool& changed) -> LONG {
      RegistryKeyNode* current = &node;
      // One time serves all levels, so keys created together carry the same last write time.
      std::uint64_t now = KeyTimeNow();
      for (const auto& name : below) {
        RegistryKeyNode* next = current->FindSubkey(name);
        if (!next) {
          // Gaining a subkey counts as a write to the parent. If "App" exists and "Run" does not,
          // "App" gets the new time and "Run" is added with it.
          current->SetLastWriteTime(now);
          next = &current->AddSubkey(name);
          next->SetLastWriteTime(now);
          changed = true;
        }
        current = next;
      }
      // If another process has created the whole path by now, changed stays false: Modify writes
      // nothing and the disposition remains REG_OPENED_EXISTING_KEY.
      if (changed) disposition = REG_CREATED_NEW_KEY;
      return ERROR_SUCCESS;
    });
    if (error != ERROR_SUCCESS) return error;
  }
  if (LONG error = NewHandle(parent, std::move(path), samDesired, phkResult); error != ERROR_SUCCESS) return error;
  // Written only once the handle exists, so a failed call leaves the caller's variable alone.
  if (lpdwDisposition) *lpdwDisposition = disposition;
  return ERROR_SUCCESS;
}

LSTATUS RegCloseKey(HKEY hKey) {
  // Predefined keys have no entry in the handle table, so closing one succeeds and does nothing.
  if (platform::registry::IsPredefinedKey(hKey)) return ERROR_SUCCESS;
  return platform::RemoveHandleOf<RegistryKeyObject>(reinterpret_cast<HANDLE>(hKey)) ? ERROR_SUCCESS
                                                                                        : ERROR_INVALID_HANDLE;
}

LSTATUS RegFlushKey(HKEY hKey) {
  // Every change is on disk when its call returns.
  ResolvedKey key;
  // Only the key is resolved, so an invalid handle is still reported.
  return ResolveKey(hKey, key);
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  std::vector<std::u16string> parentPath;
  std::u16string last;
  if (LONG error = SplitLast(lpSubKey, parentPath, last); error != ERROR_SUCCESS) return error;
  return ChangeKey(key, kChangingRights, [&](RegistryKeyNode& node, bool& changed) -> LONG {
    RegistryKeyNode* parent = node.Find(parentPath);
    // A missing parent and a missing last name both end in ERROR_FILE_NOT_FOUND.
    const RegistryKeyNode* target = parent ? parent->FindSubkey(last) : nullptr;
    if (!target) return ERROR_FILE_NOT_FOUND;
    // Values do not prevent deletion, but subkeys do; RegDeleteTreeW removes a key together with
    // them.
    if (!target->Subkeys().empty()) return ERROR_ACCESS_DENIED;
    // target must not be used after this, as its node leaves the tree.
    parent->RemoveSubkey(last);
    parent->SetLastWriteTime(KeyTimeNow());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  // Without a subkey name the key is emptied but stays in place, so the handle's path can still be
  // found afterwards.
  if (!lpSubKey || !*lpSubKey) {
    return ChangeKey(key, kChangingRights, [&](RegistryKeyNode& node, bool& changed) -> LONG {
      node.Clear();
      node.SetLastWriteTime(KeyTimeNow());
      changed = true;
      return ERROR_SUCCESS;
    });
  }
  std::vector<std::u16string> parentPath;
  std::u16string last;
  if (LONG error = SplitLast(lpSubKey, parentPath, last); error != ERROR_SUCCESS) return error;
  return ChangeKey(key, kChangingRights, [&](RegistryKeyNode& node, bool& changed) -> LONG {
    RegistryKeyNode* parent = node.Find(parentPath);
    // Unlike RegDeleteKeyW, this does not look for subkeys first: the whole branch goes in one
    // change, and so in one write of the hive.
    if (!parent || !parent->RemoveSubkey(last)) return ERROR_FILE_NOT_FOUND;
    parent->SetLastWriteTime(KeyTimeNow());
    changed = true;
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR lpClass,
                      LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName) return ERROR_INVALID_PARAMETER;
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  // The index applies to the hive as it stands at this call, so changes between calls shift it.
  // With A, B and C, deleting A after reading index 0 makes index 1 mean C, and B is skipped.
  return ReadKey(key, KEY_ENUMERATE_SUB_KEYS, [&](const RegistryKeyNode& node) -> LONG {
    if (dwIndex >= node.Subkeys().size()) return ERROR_NO_MORE_ITEMS;
    const RegistryKeyNode& subkey = *node.Subkeys()[dwIndex];
    // On input the count includes the terminating zero, on output it does not: "Run" needs at
    // least 4 and returns 3. When the buffer is too small, neither the name nor the count is
    // written.
    if (*lpcchName < subkey.Name().size() + 1) return ERROR_MORE_DATA;
    CopyName(subkey.Name(), lpName);
    *lpcchName = static_cast<DWORD>(subkey.Name().size());
    // Keys store no class here, so it is reported as an empty string of length 0.
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = platform::MakeFileTime(subkey.LastWriteTime());
    return ERROR_SUCCESS;
  });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                         LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                         LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                         FILETIME* lpftLastWriteTime) {
  ResolvedKey key;
  if (LONG error = ResolveKey(hKey, key); error != ERROR_SUCCESS) return error;
  // All figures come from one snapshot, so they agree with each other, but the hive may change
  // before the caller uses them to size buffers.
  return ReadKey(key, KEY_QUERY_VALUE, [&](const RegistryKeyNode& node) -> LONG {
    // Names are measured in UTF-16 units without the terminating zero, value data in bytes. With
    // subkeys "Run" and "Services" the maximum is 8, so a buffer for RegEnumKeyExW needs 9 units.
    // A key without subkeys or values reports 0.
    std::size_t maxSubkey = 0;
    std::size_t maxValueName = 0;
    std::size_t maxValue = 0;
    for (const auto& subkey : node.Subkeys()) maxSubkey = std::max(maxSubkey, subkey->Name().size());
    for (const auto& value : node.Values()) {
      maxValueName = std::max(maxValueName, value.name.size());
      maxValue = std::max(maxValue, value.data.size());
    }
    if (lpClass && lpcchClass && *lpcchClass > 0) lpClass[0] = 0;
    if (lpcchClass) *lpcchClass = 0;
    // Each result is optional, and a null pointer skips it.
    if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(node.Subkeys().size());
    if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(maxSubkey);
    if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
    if (lpcValues) *lpcValues = static_cast<DWORD>(node.Values().size());
    if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(maxValueName);
    if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(maxValue);
    // The hive holds no security descriptors, so their size is 0.
    if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
    if (lpftLastWriteTime) *lpftLastWriteTime = platform::MakeFileTime(node.LastWriteTime());
    return ERROR_SUCCESS;
  });
}
