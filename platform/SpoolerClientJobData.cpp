/*
 * Stores a text for a job as bytes and turns them back into a string. Both calls first go through
 * FindPrinterJob, which ties the job id to the handle's printer and loads the record. The record's
 * owner uid then decides: a writer must run as that user, and a reader accepts only a file that
 * user owns.
 */
#include "platform/SpoolerClientJobData.h"

#include <sys/stat.h>
#include <unistd.h>

#include <span>
#include <stdexcept>
#include <vector>

#include "platform/PrinterHandle.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/WinError.h"

namespace platform {
namespace {

// The job's record when it is one of the handle's printer's jobs.
DWORD FindPrinterJob(HANDLE hPrinter, DWORD jobId, SpoolerJobRecord& record) {
  auto printer = LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return ERROR_INVALID_HANDLE;
  // An unreadable record and a job of another printer give the same error, so the caller cannot
  // tell them apart.
  if (ReadJobRecord(jobId, record) != ERROR_SUCCESS || !NamesEqual(record.printerName, printer->Printer().name)) {
    return ERROR_INVALID_PARAMETER;
  }
  return ERROR_SUCCESS;
}

}  // namespace

DWORD SetClientJobData(HANDLE hPrinter, DWORD jobId, std::u16string_view text) {
  SpoolerJobRecord record;
  if (DWORD error = FindPrinterJob(hPrinter, jobId, record); error != ERROR_SUCCESS) return error;
  if (record.ownerUid != ::geteuid()) return ERROR_ACCESS_DENIED;
  std::vector<BYTE> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t unit : text) {
    // Low byte first, whatever the machine's byte order: 0x20AC is stored as AC 20.
    bytes.push_back(static_cast<BYTE>(unit & 0xFF));
    bytes.push_back(static_cast<BYTE>(unit >> 8));
  }
  try {
    // Per-job state that the job's end removes: no need to flush it.
    return ReplaceStoredFile(ClientJobDataFile(jobId), std::span<const BYTE>(bytes), 0600, nullptr,
                             StoreDurability::Atomic);
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

DWORD GetClientJobData(HANDLE hPrinter, DWORD jobId, std::u16string& text) {
  text.clear();
  SpoolerJobRecord record;
  if (DWORD error = FindPrinterJob(hPrinter, jobId, record); error != ERROR_SUCCESS) return error;
  std::vector<BYTE> bytes;
  try {
    int fd = -1;
    struct stat info {};
    DWORD error = OpenStoredFile(ClientJobDataFile(jobId), FileOwnership::Any, fd, info);
    // A missing file means that nothing was attached, which is a success with the text left empty.
    if (error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
    if (error != ERROR_SUCCESS) return error;
    // Only the job's owner attaches data; a file of anyone else in the
    // shared spool folder is not the job's.
    if (info.st_uid != record.ownerUid) error = ERROR_ACCESS_DENIED;
    // The bytes are read only after the owner check, and both outcomes go through the one close
    // below.
    if (error == ERROR_SUCCESS) error = ReadStoredFile(fd, bytes);
    ::close(fd);
    if (error != ERROR_SUCCESS) return error;
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  text.reserve(bytes.size() / 2);
  // The bound i + 1 ignores an odd last byte: five bytes give two units.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return ERROR_SUCCESS;
}

}  // namespace platform
