// Reading files that the code under test wrote.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The file's bytes as they stand; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

}  // namespace testsupport
