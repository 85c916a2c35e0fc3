/*
 * Carries out whole-file and folder operations by mapping each onto POSIX calls and turning errno
 * into Win32 errors. Each entry point first converts its paths with ToNativePath and then checks
 * by stat or lstat what Windows would refuse but Linux would allow, such as deleting a read-only
 * file. CopyPaths is the shared core for copying: CopyFileW calls it directly, and MoveFileExW
 * falls back on it when a rename would cross file systems.
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/PathArguments.h"

namespace {

// Looks only at the owner's write bit, and only for regular files, so folders, links and devices
// never count as read-only.
bool IsReadOnlyFile(const struct stat& info) { return S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR); }

// Copies from the current offsets of both descriptors to the end of the source. On failure errno
// still holds the cause, which the caller reads.
bool CopyBytes(int from, int to) {
  for (;;) {
    // Null offsets make the kernel advance both descriptors' own positions. If it gives up part of
    // the way, the buffered loop below therefore continues where it stopped and repeats nothing.
    const ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 20, 0);
    if (n == 0) return true;
    if (n > 0) continue;
    if (errno == EINTR) continue;
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) return false;
    break;  // not offered between these files: copy through a buffer
  }
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // write may accept fewer bytes than offered, so the rest of the block is sent again from where
    // it stopped.
    for (ssize_t written = 0; written < n;) {
      const ssize_t m = ::write(to, buffer.data() + written, static_cast<std::size_t>(n - written));
      if (m < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      written += m;
    }
  }
}

// Renames without replacing; where the file system cannot promise that, a
// hard link does the same for files.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Just these two errors mean that the flag or the call is unsupported. Others, such as EEXIST or
  // EXDEV, are real answers and stay in errno for the caller.
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // link fails with EEXIST when the name is taken, so checking and creating are a single step. For
  // a moment the file has both names.
  if (::link(from.c_str(), to.c_str()) != 0) return -1;
  ::unlink(from.c_str());
  return 0;
}

// Copies source to destination through a temporary file beside it.
bool CopyPaths(const std::filesystem::path& source, const std::filesystem::path& destination, bool failIfExists) {
  const int from = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    platform::SetLastErrorForPath(errno, source);
    return false;
  }
  struct stat sourceInfo {};
  if (::fstat(from, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
    ::close(from);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat destinationInfo {};
  // These checks refuse early, before any bytes are copied. A destination that appears later is
  // still caught under failIfExists, because the final rename does not replace.
  if (::stat(destination.c_str(), &destinationInfo) == 0) {
    DWORD refusal = ERROR_SUCCESS;
    if (failIfExists) {
      refusal = ERROR_FILE_EXISTS;
    } else if (S_ISDIR(destinationInfo.st_mode) || IsReadOnlyFile(destinationInfo)) {
      refusal = ERROR_ACCESS_DENIED;
    } else if (destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino) {
      refusal = ERROR_SHARING_VIOLATION;
    }
    if (refusal != ERROR_SUCCESS) {
      ::close(from);
      SetLastError(refusal);
      return false;
    }
  }
  // The temporary file has to be in the destination's folder: rename is atomic only within one
  // file system.
  const std::filesystem::path folder = destination.has_parent_path() ? destination.parent_path() : ".";
  std::string pattern = (folder / ".copy-XXXXXX").string();
  // mkostemp overwrites the X's in place, so from here on pattern holds the real name of the
  // temporary file.
  const int to = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (to < 0) {
    ::close(from);
    platform::SetLastErrorForPath(errno, destination);
    return false;
  }
  bool ok = CopyBytes(from, to);
  // Saved at once because the calls that follow may change errno. The value means something only
  // when ok is false.
  int error = errno;
  if (ok) {
    // Set after the last write, which would otherwise move the modification time again. mkostemp
    // creates the file for its owner alone, so the source's permissions are put on here too.
    struct timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    ::fchmod(to, sourceInfo.st_mode & 07777);
    ::futimens(to, times);
  }
  ::close(from);
  // close can be the first call to report a delayed write error, so its failure makes the copy
  // fail before the rename publishes it. An earlier error is kept in preference.
  if (::close(to) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) {
    const int rc = failIfExists ? RenameNoReplace(pattern, destination) : ::rename(pattern.c_str(), destination.c_str());
    if (rc != 0) {
      ok = false;
      error = errno;
    }
  }
  // On each failure past its creation the temporary file is removed and the destination keeps its
  // old content.
  if (!ok) {
    ::unlink(pattern.c_str());
    SetLastError(error == EEXIST ? ERROR_FILE_EXISTS : platform::Win32ErrorFromErrno(error));
  }
  return ok;
}

}  // namespace

BOOL CopyFileW(LPCWSTR existingFileName, LPCWSTR newFileName, BOOL failIfExists) {
  std::filesystem::path source;
  std::filesystem::path destination;
  if (!platform::ToNativePath(existingFileName, source) || !platform::ToNativePath(newFileName, destination)) {
    return FALSE;
  }
  return CopyPaths(source, destination, failIfExists != FALSE) ? TRUE : FALSE;
}

BOOL MoveFileExW(LPCWSTR existingFileName, LPCWSTR newFileName, DWORD flags) {
  if (flags & MOVEFILE_DELAY_UNTIL_REBOOT) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::filesystem::path source;
  std::filesystem::path destination;
  if (!platform::ToNativePath(existingFileName, source) || !platform::ToNativePath(newFileName, destination)) {
    return FALSE;
  }
  struct stat sourceInfo {};
  // lstat examines the path itself, so a symbolic link is moved as a link and its target stays
  // put.
  if (::lstat(source.c_str(), &sourceInfo) != 0) {
    platform::SetLastErrorForPath(errno, source);
    return FALSE;
  }
  // A folder never replaces anything, even with MOVEFILE_REPLACE_EXISTING; it takes the no-replace
  // route and fails if the name exists.
  const bool replace = (flags & MOVEFILE_REPLACE_EXISTING) && !S_ISDIR(sourceInfo.st_mode);
  struct stat destinationInfo {};
  // rename needs write permission on the folder, not on the file it replaces, so the read-only
  // rule has to be enforced by hand.
  if (replace && ::stat(destination.c_str(), &destinationInfo) == 0 &&
      (S_ISDIR(destinationInfo.st_mode) || IsReadOnlyFile(destinationInfo))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  const int rc = replace ? ::rename(source.c_str(), destination.c_str()) : RenameNoReplace(source, destination);
  if (rc == 0) return TRUE;
  if (errno == EEXIST || errno == ENOTEMPTY) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // Only regular files are copied across file systems. Folders and links end with the EXDEV error
  // below, whatever the flags.
  if (errno == EXDEV && (flags & MOVEFILE_COPY_ALLOWED) && S_ISREG(sourceInfo.st_mode)) {
    if (!CopyPaths(source, destination, !replace)) return FALSE;
    if (::unlink(source.c_str()) != 0) {
      // Kept before the copy is unlinked, as that call could overwrite the errno that explains why
      // the source stayed.
      const int error = errno;
      ::unlink(destination.c_str());
      platform::SetLastErrorForPath(error, source);
      return FALSE;
    }
    return TRUE;
  }
  platform::SetLastErrorForPath(errno, destination);
  return FALSE;
}

BOOL MoveFileW(LPCWSTR existingFileName, LPCWSTR newFileName) {
  return MoveFileExW(existingFileName, newFileName, MOVEFILE_COPY_ALLOWED);
}

BOOL DeleteFileW(LPCWSTR fileName) {
  std::filesystem::path path;
  if (!platform::ToNativePath(fileName, path)) return FALSE;
  struct stat info {};
  // lstat lets a symbolic link be deleted as itself, even one leading to a folder or a read-only
  // file.
  if (::lstat(path.c_str(), &info) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  if (S_ISDIR(info.st_mode) || IsReadOnlyFile(info)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(path.c_str()) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES) {
  std::filesystem::path path;
  if (!platform::ToNativePath(pathName, path)) return FALSE;
  if (::mkdir(path.c_str(), 0777) != 0) {
    if (errno == EEXIST) {
      SetLastError(ERROR_ALREADY_EXISTS);
    } else if (errno == ENOENT) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      platform::SetLastErrorForPath(errno, path);
    }
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR pathName) {
  std::filesystem::path path;
  if (!platform::ToNativePath(pathName, path)) return FALSE;
  if (::rmdir(path.c_str()) != 0) {
    if (errno == ENOTDIR) {
      SetLastError(ERROR_DIRECTORY);
    } else if (errno == ENOTEMPTY || errno == EEXIST) {
      SetLastError(ERROR_DIR_NOT_EMPTY);
    } else {
      platform::SetLastErrorForPath(errno, path);
    }
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR fileName) {
  std::filesystem::path path;
  if (!platform::ToNativePath(fileName, path)) return INVALID_FILE_ATTRIBUTES;
  struct stat info {};
  // stat follows the link, so a dangling one fails here; the lstat below only adds the link bit.
  if (::stat(path.c_str(), &info) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return INVALID_FILE_ATTRIBUTES;
  }
  struct stat link {};
  const DWORD linkBit =
      ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) ? FILE_ATTRIBUTE_REPARSE_POINT : 0;
  if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY | linkBit;
  return (IsReadOnlyFile(info) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) | linkBit;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes) {
  std::filesystem::path path;
  if (!platform::ToNativePath(fileName, path)) return FALSE;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  if (S_ISDIR(info.st_mode)) return TRUE;
  mode_t mode = info.st_mode & 07777;
  // Setting the attribute removes write permission for everyone, clearing it returns the owner's
  // alone: 0664 becomes 0444 and then 0644.
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  if (::chmod(path.c_str(), mode) != 0) {
    platform::SetLastErrorForPath(errno, path);
    return FALSE;
  }
  return TRUE;
}
