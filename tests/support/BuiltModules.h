// Built modules copied where a test needs them, and whether the process has
// a module loaded.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// Copies a built module (from the build's bin folder) into the folder, made
// with mode 0755 whatever the umask (modules load only from a folder others
// cannot write); asName stays the built file's name when empty.
void InstallBuiltModule(const std::string& builtFile, const std::filesystem::path& folder,
                        const std::string& asName = std::string());

// Whether the process's loader has this very file mapped (found by its real
// path, whatever link or form named it).
bool IsLoadedFromFile(const std::filesystem::path& file);

// Whether the platform's module table holds a module loaded from this path.
bool HasModuleHandle(const std::filesystem::path& file);

}  // namespace testsupport
