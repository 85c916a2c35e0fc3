// The registry's data in memory: a tree of keys, each holding typed values
// and subkeys. One tree is one hive (the machine's, a user's, or a printer's
// printer data). Names compare without case (RegistryNames.h) and keep the
// case in which they were first written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/RegistryNames.h"
#include "platform/WinTypes.h"

namespace platform::registry {

inline constexpr std::size_t kMaxKeyNameLength = 255;       // UTF-16 units
inline constexpr std::size_t kMaxValueNameLength = 16383;   // UTF-16 units
inline constexpr std::size_t kMaxKeyDepth = 512;            // keys below the root

struct RegistryValue {
  std::u16string name;
  DWORD type = 0;
  std::vector<BYTE> data;
};

class RegistryKeyNode {
 public:
  explicit RegistryKeyNode(std::u16string name = {});
  RegistryKeyNode(const RegistryKeyNode& other);  // deep copy
  RegistryKeyNode& operator=(const RegistryKeyNode& other);
  RegistryKeyNode(RegistryKeyNode&&) = default;
  RegistryKeyNode& operator=(RegistryKeyNode&&) = default;

  const std::u16string& Name() const { return m_name; }

  // Last change of this key's values or subkey list, as a FILETIME count
  // (100 ns units since 1601).
  std::uint64_t LastWriteTime() const { return m_lastWriteTime; }
  void SetLastWriteTime(std::uint64_t time) { m_lastWriteTime = time; }

  // Subkeys, kept in name order (without case), the order of enumeration.
  // Finding one takes logarithmic time; adding one that sorts after the
  // others (as a hive file lists them) takes constant time.
  const std::vector<std::unique_ptr<RegistryKeyNode>>& Subkeys() const { return m_subkeys; }
  RegistryKeyNode* FindSubkey(std::u16string_view name);
  const RegistryKeyNode* FindSubkey(std::u16string_view name) const;
  // Adds a subkey that must not exist yet and answers it.
  RegistryKeyNode& AddSubkey(std::u16string name);
  bool RemoveSubkey(std::u16string_view name);

  // Values, in the order in which they were first set (the order of
  // enumeration and of the hive file). Finding, setting and adding a value
  // by name take constant time on average, whatever the count; removing
  // one takes time in proportion to the count.
  const std::vector<RegistryValue>& Values() const { return m_values; }
  const RegistryValue* FindValue(std::u16string_view name) const;
  // Sets a value; an existing value keeps the case of its name.
  void SetValue(std::u16string_view name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::u16string_view name);

  // Removes every value and subkey.
  void Clear();

  // The key reached by following the path from here, or null.
  RegistryKeyNode* Find(const std::vector<std::u16string>& path);
  const RegistryKeyNode* Find(const std::vector<std::u16string>& path) const;

 private:
  std::u16string m_name;
  std::uint64_t m_lastWriteTime = 0;
  std::vector<RegistryValue> m_values;
  // Each value's position in m_values, by its name without case.
  std::unordered_map<std::u16string, std::size_t, NameHash, NameEqual> m_valueIndex;
  std::vector<std::unique_ptr<RegistryKeyNode>> m_subkeys;
};

// Splits a subkey path ("Software\Qelvo\PrinterDriver") into its key names.
// Null or empty names the key itself (no components); a trailing "\" is
// allowed. A leading "\", an empty component ("a\\b") or a name longer than
// 255 units gives ERROR_BAD_PATHNAME; answers ERROR_SUCCESS otherwise.
LONG SplitKeyPath(const WCHAR* subKey, std::vector<std::u16string>& components);

}  // namespace platform::registry
