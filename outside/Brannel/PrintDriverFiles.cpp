/*
 * Builds the list of a driver's file paths from the spooler's own level 3 driver record.
 * GetDriverFiles reads the record into a local buffer, then hands the wanted paths to AppendFile,
 * which adds a ";" after each. The record's pointers lead into that buffer, so it must live until
 * the last path is appended.
 */
#include <vector>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/PrintDriver.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/PrinterDriver.h"
#include "platform/WinError.h"

namespace {

void AppendFile(CQString& files, const WCHAR* path) {
  if (path == nullptr || *path == 0) return;
  files += path;
  files += u';';
}

}  // namespace

CQString PrintDriver::GetDriverFiles(HANDLE hPrinter, DWORD fileTypes, const CQString& /*reserved*/) {
  DWORD needed = 0;
  std::vector<BYTE> buffer;
  BOOL read = FALSE;
  // The description may change between the two calls; read until the size holds.
  for (int attempt = 0; attempt < 4 && !read; ++attempt) {
    // On the first pass the size is 0, which makes the call a pure size question; the later passes
    // read with the size last reported.
    buffer.resize(needed);
    read = GetPrinterDriverW(hPrinter, nullptr, 3, buffer.empty() ? nullptr : buffer.data(),
                             static_cast<DWORD>(buffer.size()), &needed);
    if (!read && GetLastError() != ERROR_INSUFFICIENT_BUFFER) break;
  }
  if (!read) {
    const DWORD error = GetLastError();
    Q_TRACE(DebugMessageCategory::INFO,
            u"PrintDriver::GetDriverFiles(): the printer's driver could not be read (error %lu); answering no files.",
            error);
    return CQString();
  }
  const auto* info = reinterpret_cast<const DRIVER_INFO_3W*>(buffer.data());
  CQString files;
  if (fileTypes & DRIVER_FILE_DRIVER) AppendFile(files, info->pDriverPath);
  if (fileTypes & DRIVER_FILE_DATA) AppendFile(files, info->pDataFile);
  if (fileTypes & DRIVER_FILE_CONFIG) AppendFile(files, info->pConfigFile);
  if (fileTypes & DRIVER_FILE_HELP) AppendFile(files, info->pHelpFile);
  if ((fileTypes & DRIVER_FILE_DEPENDENT) && info->pDependentFiles != nullptr) {
    // The dependent files are zero-terminated texts in a row, closed by an empty one. For "a.dll",
    // "b.dll" and the empty text, the pointer steps past each terminator and stops at the third.
    for (const WCHAR* file = info->pDependentFiles; *file != 0;) {
      AppendFile(files, file);
      while (*file != 0) ++file;
      ++file;
    }
  }
  return files;
}
