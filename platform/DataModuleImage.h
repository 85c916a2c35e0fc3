// What a module loaded as data (LoadLibraryExW with LOAD_LIBRARY_AS_DATAFILE)
// holds: the resource section of its file, found through the file's ELF
// section headers and copied out of it, and the resource directory read from
// that copy. Nothing of the file is mapped and none of its code runs; the
// file is read through the descriptor that TrustedModuleFile checked.
//
// Every offset, size and count of the section header table, the section name
// table and the resource section is checked against the file, and the
// resource blob against its section (ResourceDirectory::Read), before any of
// it is used; a file that fails is refused whole.
//
// Internal to the Windows layer.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ResourceDirectory.h"

namespace platform {

class TrustedModuleFile;

class DataModuleImage {
 public:
  // Reads a trusted module file. Null with why when the section headers,
  // their names or the resource section are malformed or lie outside the
  // file (the load fails with ERROR_BAD_EXE_FORMAT). A file with no section
  // headers, or none named as the resource section, gives an image without
  // resources.
  static std::shared_ptr<const DataModuleImage> Read(const TrustedModuleFile& file, std::string& why);

  // The module's resources; null when its file has no resource section.
  const ResourceDirectory* Resources() const { return m_resources ? &*m_resources : nullptr; }

 private:
  DataModuleImage() = default;

  // The section's bytes, exactly as many as it has (a read past them is a
  // fault the sanitizer sees); new[] aligns them at least as a loaded
  // module's blob is.
  std::unique_ptr<unsigned char[]> m_section;
  std::optional<ResourceDirectory> m_resources;
};

}  // namespace platform
