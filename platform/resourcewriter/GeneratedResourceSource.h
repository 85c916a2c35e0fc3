// The source file that carries a target's resource section into its build.
#pragma once

#include <string>
#include <vector>

#include "platform/resourcewriter/ResourceSectionWriter.h"

namespace platform::resourcewriter {

enum class SourceKind {
  // C++ for a module or program that runs: the blob, and the
  // ModuleResourceRegistration that registers it when the module loads.
  RegisteredModule,
  // C for a module that is only ever loaded as data: the blob alone, so the
  // module holds no code and needs no run-time library.
  DataOnlyModule,
};

// The source defining the blob in the resource section under the blob
// symbol (platform/ResourceSectionFormat.h), with a comment naming where
// each resource came from.
std::string GeneratedResourceSource(const std::vector<unsigned char>& blob,
                                    const std::vector<ResourceToWrite>& resources, SourceKind kind);

}  // namespace platform::resourcewriter
