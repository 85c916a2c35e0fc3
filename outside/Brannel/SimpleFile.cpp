/*
 * Appends a block of bytes to an existing file, opening and closing it within the one call.
 */
#include "outside/Brannel/SimpleFile.h"

#include "platform/Files.h"
#include "platform/HandleTable.h"

SimpleFile::SimpleFile(const CQString& path) : m_path(path) {}

bool SimpleFile::WriteToTheEndOfFile(const BYTE* bytes, DWORD count) const {
  if (bytes == nullptr && count != 0) return false;
  HANDLE hFile = CreateFileW(m_path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
  if (hFile == INVALID_HANDLE_VALUE) return false;
  bool fWritten = SetFilePointer(hFile, 0, nullptr, FILE_END) != INVALID_SET_FILE_POINTER;
  DWORD done = 0;
  while (fWritten && done < count) {
    DWORD written = 0;
    // WriteFile may take fewer bytes than asked, so the loop goes on from done. Success with 0
    // bytes counts as failure, or the loop would never end.
    fWritten = WriteFile(hFile, bytes + done, count - done, &written, nullptr) && written != 0;
    done += written;
  }
  // A close that fails may have lost buffered bytes.
  if (!CloseHandle(hFile)) fWritten = false;
  return fWritten;
}
