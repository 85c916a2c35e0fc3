/*
 * Turns a Win32 error number into its English text. FormatMessageW checks the flags, has
 * SystemText look the number up in a fixed table or build a text around it, and copies the result
 * with its terminating zero into the caller's buffer or into a block from LocalAlloc. Each failure
 * answers 0 and leaves its reason in the last error.
 */
#include "platform/ErrorMessages.h"

#include <cstring>
#include <string>

#include "platform/LocalMemory.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace {

struct ErrorText {
  DWORD error;
  const char16_t* text;
};

// The system's texts of the errors file operations report.
constexpr ErrorText kErrorTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"Incorrect function."},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified."},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified."},
    {ERROR_TOO_MANY_OPEN_FILES, u"The system cannot open the file."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is invalid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory resources are available to process this command."},
    {ERROR_INVALID_DATA, u"The data is invalid."},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device."},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device."},
    {ERROR_SHARING_VIOLATION, u"The process cannot access the file because it is being used by another process."},
    {ERROR_HANDLE_DISK_FULL, u"The disk is full."},
    {ERROR_NOT_SUPPORTED, u"The request is not supported."},
    {ERROR_FILE_EXISTS, u"The file exists."},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect."},
    {ERROR_DISK_FULL, u"There is not enough space on the disk."},
    {ERROR_INVALID_NAME, u"The filename, directory name, or volume label syntax is incorrect."},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists."},
    {ERROR_FILENAME_EXCED_RANGE, u"The filename or extension is too long."},
};

// The line end is added here, not in the table, so both kinds of text end alike. A number the
// table lacks, say 9999, gives "Error 9999." plus the line end, so the result is never empty.
std::u16string SystemText(DWORD error) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.error == error) return std::u16string(entry.text) + u"\r\n";
  }
  return u"Error " + platform::Utf8ToUtf16(std::to_string(error)) + u".\r\n";
}

}  // namespace

DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, void*) {
  if ((flags & FORMAT_MESSAGE_FROM_SYSTEM) == 0 ||
      (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) != 0 || source != nullptr ||
      buffer == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const std::u16string text = SystemText(messageId);
  const auto length = static_cast<DWORD>(text.size());
  WCHAR* target = buffer;
  if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) != 0) {
    // The caller owns this block and releases it with LocalFree. In this mode size is not
    // consulted, since the block is made to fit.
    target = static_cast<WCHAR*>(LocalAlloc(0, (text.size() + 1) * sizeof(WCHAR)));
    if (target == nullptr) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *reinterpret_cast<LPWSTR*>(buffer) = target;
  } else if (size <= length) {
    // length leaves out the terminating zero, so a size equal to it is too small as well: "Access
    // is denied." with its line end has 19 units and needs a size of 20.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(target, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  return length;
}
