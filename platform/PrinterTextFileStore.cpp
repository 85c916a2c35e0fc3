/*
 * Moves whole text files between disk and memory by joining the stored-file functions to the
 * parser and formatter, with results as Win32 error numbers.
 */
#include "platform/PrinterTextFileStore.h"

#include <span>
#include <vector>

#include "platform/WinError.h"

namespace platform {

// A failed read passes on its own code and leaves error untouched; a parse failure gives
// ERROR_INVALID_DATA with the message set.
DWORD ReadTextFile(const std::filesystem::path& path, TextFile& file, std::string& error) {
  std::vector<BYTE> bytes;
  if (DWORD result = ReadStoredFile(path, FileOwnership::Any, bytes); result != ERROR_SUCCESS) return result;
  if (!ParseTextFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file, error)) {
    return ERROR_INVALID_DATA;
  }
  return ERROR_SUCCESS;
}

DWORD WriteTextFile(const std::filesystem::path& path, const TextFile& file, std::string_view heading,
                    StoreDurability durability) {
  std::string content = FormatTextFile(file, heading);
  return ReplaceStoredFile(path, std::span<const BYTE>(reinterpret_cast<const BYTE*>(content.data()), content.size()),
                           0644, nullptr, durability);
}

// Returns the code so that a caller can report and return in one statement; message may be null.
DWORD InvalidTextFile(std::string* message, const std::filesystem::path& path, int line, const std::string& what) {
  if (message) *message = path.string() + ":" + std::to_string(line) + ": " + what;
  return ERROR_INVALID_DATA;
}

}  // namespace platform
