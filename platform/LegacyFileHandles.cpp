/*
 * Converts handles to HFILE numbers and back, and closes them through CloseHandle.
 */
#include "platform/LegacyFileHandles.h"

#include <climits>

#include "platform/HandleTable.h"

HFILE HandleToHFile(HANDLE handle) {
  const auto value = reinterpret_cast<std::intptr_t>(handle);
  // Null and INVALID_HANDLE_VALUE (-1) are refused here too, not only values above INT_MAX.
  if (value <= 0 || value > INT_MAX) return HFILE_ERROR;
  return static_cast<HFILE>(value);
}

HANDLE HFileToHandle(HFILE file) {
  if (file == HFILE_ERROR) return INVALID_HANDLE_VALUE;
  return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

HFILE _lclose(HFILE file) {
  if (file <= 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HFILE_ERROR;
  }
  return CloseHandle(HFileToHandle(file)) ? 0 : HFILE_ERROR;
}
