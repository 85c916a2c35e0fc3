// The table of resources compiled into a module. add_module_resources
// (cmake/Modules.cmake) generates, for each target that has resources, a
// source file with the resources' bytes and one ModuleResourceRegistration;
// that object registers the table for the module holding it when the module
// is loaded and withdraws it when the module is unloaded, so FindResourceW
// looks only at the given module's own resources.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

namespace platform {

struct ResourceEntry {
  const char16_t* typeName;  // upper case; null when the type is a number
  WORD typeId;
  const char16_t* name;      // upper case; null when the id is a number
  WORD id;
  const unsigned char* data;
  DWORD size;
};

class ModuleResourceRegistration {
 public:
  ModuleResourceRegistration(const ResourceEntry* entries, std::size_t count);
  ~ModuleResourceRegistration();
  ModuleResourceRegistration(const ModuleResourceRegistration&) = delete;
  ModuleResourceRegistration& operator=(const ModuleResourceRegistration&) = delete;

 private:
  const ResourceEntry* m_entries;
};

}  // namespace platform
