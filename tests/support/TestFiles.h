// Whole files that tests write for the code under test or read after it:
// their bytes as text or as bytes, their mode, and what a folder holds.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/WinTypes.h"

namespace testsupport {

// The file's bytes as they stand; empty when it cannot be read.
std::string ReadWholeFile(const std::filesystem::path& path);

// The same bytes as a byte vector.
std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path);

// Replaces the file's content with the bytes (its folder must exist);
// throws std::runtime_error when they cannot be written.
void WriteWholeFile(const std::filesystem::path& path, std::string_view bytes);
void WriteWholeFile(const std::filesystem::path& path, const std::vector<BYTE>& bytes);

// The entries directly inside the folder, sorted; empty when it cannot
// be listed.
std::vector<std::filesystem::path> FolderEntries(const std::filesystem::path& folder);

// Sets the file's (or folder's) permission bits to exactly the mode.
void SetFileMode(const std::filesystem::path& path, std::filesystem::perms mode);

}  // namespace testsupport
