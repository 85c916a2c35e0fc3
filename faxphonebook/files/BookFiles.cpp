/*
 * Creates, compares and copies whole book files. CopyBookFile builds on the two helpers before it:
 * it refuses a copy onto the same file, fills a temporary file beside the target and renames that
 * over the target. CreateOldFormatBook instead calls the library's narrow create function and
 * reopens the result through the store.
 */
#include "faxphonebook/files/BookFiles.h"

#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/LegacyFileHandles.h"
#include "platform/HandleTable.h"
#include "platform/MachineDirectory.h"
#include "platform/Process.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

CQString CreateTemporaryFileBeside(const CQString& target) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    CQString candidate;
    candidate.Format(u"%s.%d-%d.tmp", target.GetString(), static_cast<int>(GetCurrentProcessId()), attempt);
    // CREATE_NEW tests for the name and takes it in one step, so two processes cannot both get it.
    // For "a.dat" and process 42 the first name is "a.dat.42-0.tmp", the next "a.dat.42-1.tmp".
    HANDLE file =
        CreateFileW(candidate.GetString(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return candidate;
    }
    // Only a taken name is worth another try; another error, such as a missing folder, would just
    // repeat.
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return CQString();
}

bool IsSameFile(const CQString& first, const CQString& second) {
  struct stat a {};
  struct stat b {};
  if (stat(platform::NativePath(first.View()).c_str(), &a) != 0) return false;
  if (stat(platform::NativePath(second.View()).c_str(), &b) != 0) return false;
  // Device and inode together identify a file, so hard links and, as stat follows them, symbolic
  // links count as the same.
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool CopyBookFile(const CQString& source, const CQString& target) {
  if (IsSameFile(source, target)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return false;
  }
  const CQString temporary = CreateTemporaryFileBeside(target);
  if (temporary.IsEmpty()) return false;
  // FALSE lets the copy overwrite, which it must, because the temporary file already exists.
  if (CopyFileW(source.GetString(), temporary.GetString(), FALSE) &&
      MoveFileExW(temporary.GetString(), target.GetString(), MOVEFILE_REPLACE_EXISTING)) {
    return true;
  }
  // Saved because DeleteFileW may change the last error.
  const DWORD error = GetLastError();
  DeleteFileW(temporary.GetString());
  SetLastError(error);
  return false;
}

bool CreateOldFormatBook(PhonebookDB& store, const CQString& path) {
  if (!store.LoadLibrary() || !store.IsNarrowTableBound()) return false;
  PhonebookHandleA block{};
  block.file = -1;
  // Starts as a failure, so a call that leaves it unset does not count as success.
  LONG error = -1;
  const std::string narrowPath = platform::Utf16ToUtf8(path.View());
  store.Narrow<DrommelNarrow::CreatePhonebook>(DROMMEL_SLOT_CREATE)(&block, narrowPath.c_str(), &error);
  if (error != 0) return false;
  // The handle from creating is closed before the store opens the same file.
  _lclose(block.file);
  store.SetWideForm(true);
  store.SetLargeBook(true);
  return store.Open(path, 0, 0);
}
