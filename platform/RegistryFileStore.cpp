/*
 * Locks, reads and replaces whole files, answering Win32 error numbers for most failures. Opening
 * for a lock or a read refuses symbolic links and then checks the opened descriptor, so the
 * verdict concerns the very file that is used. Replacement writes a temporary file beside the
 * target and renames it, which lets readers go without the lock. Writers that first read and then
 * replace need ExclusiveFileLock around both steps, since nothing in the replacement itself takes
 * it.
 */
#include "platform/RegistryFileStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/WinError.h"

namespace platform {
namespace {

// Anything but a regular file is refused, even where any owner will do.
DWORD CheckOwner(const struct stat& info, FileOwnership ownership) {
  if (!S_ISREG(info.st_mode)) return ERROR_ACCESS_DENIED;
  if (ownership == FileOwnership::CurrentUser && info.st_uid != ::geteuid()) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Has to be called before any other system call, which could overwrite errno.
DWORD ErrnoError() { return Win32ErrorFromErrno(errno); }

// O_NOFOLLOW refuses a link with ELOOP, which is a refusal, not a missing file.
DWORD OpenError() { return errno == ELOOP ? ERROR_ACCESS_DENIED : ErrnoError(); }

// A rename survives a crash only once the folder entry is on disk too. This is best effort: a
// failure is not reported, as the new file is already in place.
void SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

}  // namespace

ExclusiveFileLock::~ExclusiveFileLock() {
  if (m_fd >= 0) ::close(m_fd);  // closing drops the flock
}

// The owner is checked before waiting, so a foreign lock file is refused at once instead of
// blocking the caller. The descriptor is stored only when the lock is held; every failure closes
// it.
DWORD ExclusiveFileLock::Acquire(const std::filesystem::path& lockFile, mode_t mode, FileOwnership ownership) {
  // Read-only access is enough for flock, so a machine-wide lock file made
  // by one user serves every user who may read it.
  int fd = ::open(lockFile.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return OpenError();
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // Saved first because close may change errno.
    DWORD error = ErrnoError();
    ::close(fd);
    return error;
  }
  if (DWORD error = CheckOwner(info, ownership); error != ERROR_SUCCESS) {
    ::close(fd);
    return error;
  }
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      DWORD error = ErrnoError();
      ::close(fd);
      return error;
    }
  }
  m_fd = fd;
  return ERROR_SUCCESS;
}

// On success the caller owns `fd` and must close it; on failure it is -1.
DWORD OpenStoredFile(const std::filesystem::path& file, FileOwnership ownership, int& fd, struct stat& info) {
  fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return OpenError();
  DWORD error = ::fstat(fd, &info) == 0 ? CheckOwner(info, ownership) : ErrnoError();
  if (error != ERROR_SUCCESS) {
    ::close(fd);
    fd = -1;
  }
  return error;
}

// Reads by explicit offset, leaving the descriptor's position alone. A descriptor kept by
// ReplaceStoredFile stands at its end after the writing and is still read from the start. After an
// error, `bytes` may hold the part read so far.
DWORD ReadStoredFile(int fd, std::vector<BYTE>& bytes) {
  bytes.clear();
  BYTE chunk[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(fd, chunk, sizeof chunk, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoError();
    }
    if (n == 0) return ERROR_SUCCESS;
    bytes.insert(bytes.end(), chunk, chunk + n);
    offset += n;
  }
}

DWORD ReadStoredFile(const std::filesystem::path& file, FileOwnership ownership, std::vector<BYTE>& bytes) {
  int fd = -1;
  struct stat info {};
  DWORD error = OpenStoredFile(file, ownership, fd, info);
  if (error != ERROR_SUCCESS) return error;
  error = ReadStoredFile(fd, bytes);
  ::close(fd);
  return error;
}

bool WriteAllBytes(int fd, std::span<const BYTE> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write moves the start on: if 4 of 10 bytes went out, the next call offers the
    // remaining 6.
    done += static_cast<std::size_t>(n);
  }
  return true;
}

DWORD ReplaceStoredFile(const std::filesystem::path& file, std::span<const BYTE> bytes, mode_t mode, int* keptFd,
                        StoreDurability durability) {
  const bool durable = durability == StoreDurability::Durable;
  // The temporary file lies in the target's folder because rename cannot cross file systems.
  std::string pattern = file.string() + ".tmp-XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return ErrnoError();
  DWORD error = ERROR_SUCCESS;
  // All of this precedes the rename, so a failure leaves the old file untouched. The mode is set
  // explicitly because mkostemp creates files as 0600.
  if (::fchmod(fd, mode) != 0 || !WriteAllBytes(fd, bytes) || (durable && ::fsync(fd) != 0)) {
    error = errno == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
  } else if (::rename(pattern.c_str(), file.c_str()) != 0) {
    error = ErrnoError();
  }
  if (error != ERROR_SUCCESS) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return error;
  }
  if (durable) SyncFolder(file.parent_path());
  // The descriptor stays valid across the rename, since it refers to the file and not to its
  // temporary name.
  if (keptFd) {
    *keptFd = fd;
  } else {
    ::close(fd);
  }
  return ERROR_SUCCESS;
}

// A folder that already exists is accepted with whatever mode it has. Only the last folder is made
// shared; its parents get 0755.
DWORD EnsureStoreFolder(const std::filesystem::path& folder, bool sharedByUsers) {
  std::error_code exists;
  if (std::filesystem::is_directory(folder, exists)) return ERROR_SUCCESS;
  try {
    EnsureFolder(folder.parent_path(), 0755);
  } catch (const std::exception&) {
    return ERROR_PATH_NOT_FOUND;
  }
  try {
    if (sharedByUsers) {
      EnsureSharedFolder(folder);
    } else {
      EnsureFolder(folder, 0755);
    }
  } catch (const std::system_error& error) {
    return Win32ErrorFromErrno(error.code().value());
  }
  return ERROR_SUCCESS;
}

bool CanWriteFolder(const std::filesystem::path& folder) {
  std::filesystem::path existing = folder;
  std::error_code error;
  // A folder not made yet is writable when its nearest existing parent is.
  while (!existing.empty() && !std::filesystem::exists(existing, error)) {
    // The root is its own parent, so the climb has to stop there.
    if (existing == existing.parent_path()) break;
    existing = existing.parent_path();
  }
  // Creating or renaming entries takes both write and search permission. AT_EACCESS tests the
  // effective user, the same identity that CheckOwner compares.
  return ::faccessat(AT_FDCWD, existing.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace platform
