// The registration of a loaded module's resources. add_module_resources
// (cmake/Modules.cmake) generates, for each target that has resources, a
// source holding the target's resource section (ResourceSectionFormat.h) and
// one ModuleResourceRegistration; that object reads the section and registers
// it for the module holding it when the module is loaded, and withdraws it
// when the module is unloaded, so FindResourceW looks only at the given
// module's own resources. The entries point into the section itself: the
// bytes are not copied.
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

class ResourceDirectory;

class ModuleResourceRegistration {
 public:
  // A section that fails its checks (ResourceDirectory::Read) registers
  // nothing: the module then has no resources.
  ModuleResourceRegistration(const unsigned char* section, std::size_t size);
  ~ModuleResourceRegistration();
  ModuleResourceRegistration(const ModuleResourceRegistration&) = delete;
  ModuleResourceRegistration& operator=(const ModuleResourceRegistration&) = delete;

 private:
  std::unique_ptr<const ResourceDirectory> m_directory;
};

}  // namespace platform
