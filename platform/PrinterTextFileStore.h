// Reading and writing the spooler's text files (PrinterTextFile.h) whole.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/PrinterTextFile.h"
#include "platform/RegistryFileStore.h"
#include "platform/WinTypes.h"

namespace platform {

// Reads and parses a whole file (never through a symbolic link): the
// store's error when it cannot be read (ERROR_FILE_NOT_FOUND, ...), or
// ERROR_INVALID_DATA with `error` naming the line when it does not parse.
DWORD ReadTextFile(const std::filesystem::path& path, TextFile& file, std::string& error);
// Replaces the file whole with the formatted text (mode 0644).
DWORD WriteTextFile(const std::filesystem::path& path, const TextFile& file, std::string_view heading,
                    StoreDurability durability = StoreDurability::Durable);

// For the readers of these files: sets *message, when asked for, to
// "<file>:<line>: <what>" and answers ERROR_INVALID_DATA.
DWORD InvalidTextFile(std::string* message, const std::filesystem::path& path, int line, const std::string& what);

}  // namespace platform
