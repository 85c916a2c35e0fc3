// The resources of one module, read from its resource section (the layout
// is in ResourceSectionFormat.h). The same reading serves a loaded module
// (its section in memory, registered at load: ResourceTable.h) and a module
// file loaded as data (its section read from the file: DataModuleImage.h).
//
// Internal to the Windows layer.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

struct ResourceEntry {
  std::u16string typeName;  // upper case; empty when the type is a number
  WORD typeId = 0;
  std::u16string name;      // upper case; empty when the id is a number
  WORD id = 0;
  const unsigned char* data = nullptr;  // inside the section
  DWORD size = 0;
};

class ResourceDirectory {
 public:
  // Reads the section's blob. Every count, offset, size and name is checked
  // against the blob and the section, so bytes of any kind are read only
  // inside [section, section + size); a blob that fails a check answers
  // nothing, with why naming the check. The entries point into the section,
  // which must stay where it is for as long as the directory is used.
  static std::optional<ResourceDirectory> Read(const unsigned char* section, std::size_t size, std::string& why);

  const unsigned char* Section() const { return m_section; }
  // In the blob's order; never changed once read, so an entry's address is
  // stable (HRSRC values are such addresses).
  const std::vector<ResourceEntry>& Entries() const { return m_entries; }

 private:
  const unsigned char* m_section = nullptr;
  std::vector<ResourceEntry> m_entries;
};

}  // namespace platform
