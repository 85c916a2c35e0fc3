// The file handling that the registry and the spooler share: an exclusive
// lock held on a lock file beside the data, whole-file reads, and whole-file
// replacement by writing a temporary file and renaming it over the old one,
// so that a reader always sees either the old or the new file, never a mix.
//
// Files that belong to one user (a user's hive) are checked on every open:
// one owned by another user, or a symbolic link, is refused with
// ERROR_ACCESS_DENIED.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <span>
#include <vector>

#include "platform/WinTypes.h"

namespace platform {

enum class FileOwnership {
  Any,          // any owner (machine-wide files)
  CurrentUser,  // must belong to the calling user
};

// An exclusive flock on a lock file, held for the life of the object.
class ExclusiveFileLock {
 public:
  ExclusiveFileLock() = default;
  ~ExclusiveFileLock();
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  // Creates the lock file when missing (with the given mode) and waits for
  // the lock. Answers a Win32 error number.
  DWORD Acquire(const std::filesystem::path& lockFile, mode_t mode, FileOwnership ownership);

 private:
  int m_fd = -1;
};

// Opens an existing regular file for reading (never through a symbolic
// link) and checks its owner. ERROR_FILE_NOT_FOUND when it does not exist.
DWORD OpenStoredFile(const std::filesystem::path& file, FileOwnership ownership, int& fd, struct stat& info);

// Reads a file from its start to its end.
DWORD ReadStoredFile(int fd, std::vector<BYTE>& bytes);

// Convenience: opens, checks and reads a whole file.
DWORD ReadStoredFile(const std::filesystem::path& file, FileOwnership ownership, std::vector<BYTE>& bytes);

// Writes all the bytes at the descriptor's position, going on after partial
// or interrupted writes; false with errno set when a write fails.
bool WriteAllBytes(int fd, std::span<const BYTE> bytes);

// Whether a replacement must survive a crash of the machine. Either way a
// reader sees the old or the new file whole.
enum class StoreDurability {
  Durable,     // the new file and its folder entry are flushed to disk
  Atomic,      // no flush: cheap for state that changes often and is rewritten anyway
};

// Replaces the file's contents: writes a temporary file in the same folder
// with the given mode, flushes it to disk (when durable) and renames it over
// the file. When keptFd is given it receives an open descriptor of the new
// file (the caller closes it).
DWORD ReplaceStoredFile(const std::filesystem::path& file, std::span<const BYTE> bytes, mode_t mode,
                        int* keptFd = nullptr, StoreDurability durability = StoreDurability::Durable);

// Creates a folder (and its parents) when missing. A shared folder that
// several users write into is made sticky and world-writable (like /tmp),
// so that nobody can remove or replace another user's files.
DWORD EnsureStoreFolder(const std::filesystem::path& folder, bool sharedByUsers);

// Whether the calling user may create and replace files in the folder.
bool CanWriteFolder(const std::filesystem::path& folder);

}  // namespace platform
