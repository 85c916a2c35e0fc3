/*
 * Provides file handles on top of POSIX descriptors. CreateFileW translates access and disposition
 * into open flags, wraps the descriptor in a FileObject and stores that in the handle table; the
 * other calls fetch it back through LookupFile and work on its descriptor. The file position lives
 * in the descriptor, so reads, writes, seeks and SetEndOfFile on one handle all share it. Failures
 * leave a Win32 number in the last error.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>

#include "platform/HandleTable.h"
#include "platform/PathArguments.h"

namespace {

// Owns the descriptor: it is closed when the last shared_ptr goes, be it the handle table's or
// that of a call still running. The path is kept for the unlink of delete-on-close.
class FileObject final : public platform::KernelObject {
 public:
  FileObject(int fd, std::filesystem::path path, bool deleteOnClose)
      : m_fd(fd), m_path(std::move(path)), m_deleteOnClose(deleteOnClose) {}
  ~FileObject() override {
    if (m_deleteOnClose) ::unlink(m_path.c_str());
    ::close(m_fd);
  }
  const char* KindName() const override { return "file"; }
  int Fd() const { return m_fd; }

 private:
  int m_fd;
  std::filesystem::path m_path;
  bool m_deleteOnClose;
};

// The caller must hold the returned pointer while it uses Fd(), since that keeps the descriptor
// open even if the handle is closed meanwhile.
std::shared_ptr<FileObject> LookupFile(HANDLE handle) { return platform::LookupHandleAs<FileObject>(handle); }

// Read or write on a handle opened without that access: Windows says
// access denied, Linux says bad descriptor.
void SetLastErrorForTransfer(int error) {
  SetLastError(error == EBADF ? ERROR_ACCESS_DENIED : platform::Win32ErrorFromErrno(error));
}

// Without any read or write right the file is opened read-only, as open has no mode without
// access. O_CLOEXEC keeps the descriptor from leaking into programs started by exec.
int OpenFlags(DWORD desiredAccess, DWORD flags) {
  const bool reads = desiredAccess & (GENERIC_READ | GENERIC_ALL | GENERIC_EXECUTE | FILE_READ_DATA);
  const bool writes = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  int result = writes ? (reads ? O_RDWR : O_WRONLY) : O_RDONLY;
  result |= O_CLOEXEC;
  if (flags & FILE_FLAG_WRITE_THROUGH) result |= O_DSYNC;
  return result;
}

// Answers the new position, or -1 with the last error set.
off_t MoveFilePointer(int fd, long long distance, DWORD moveMethod) {
  off_t base = 0;
  if (moveMethod == FILE_CURRENT) {
    base = ::lseek(fd, 0, SEEK_CUR);
  } else if (moveMethod == FILE_END) {
    struct stat info {};
    // The end comes from fstat, so the position does not move before the target has been checked.
    base = ::fstat(fd, &info) == 0 ? info.st_size : -1;
  } else if (moveMethod != FILE_BEGIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  if (base < 0) {
    platform::SetLastErrorFromErrno();
    return -1;
  }
  if (distance < 0 && base < -distance) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return -1;
  }
  const off_t target = ::lseek(fd, static_cast<off_t>(base + distance), SEEK_SET);
  if (target < 0) platform::SetLastErrorFromErrno();
  return target;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD, LPSECURITY_ATTRIBUTES, DWORD creationDisposition,
                   DWORD flagsAndAttributes, HANDLE) {
  std::filesystem::path path;
  if (!platform::ToNativePath(fileName, path)) return INVALID_HANDLE_VALUE;
  const bool writes = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  // Relies on the dispositions being consecutive from CREATE_NEW to TRUNCATE_EXISTING. Truncating
  // an existing file additionally requires write access.
  if (creationDisposition < CREATE_NEW || creationDisposition > TRUNCATE_EXISTING ||
      (creationDisposition == TRUNCATE_EXISTING && !writes)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const int base = OpenFlags(desiredAccess, flagsAndAttributes);
  // The process's umask still takes bits away, and the mode matters only when the file is created.
  const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool existed = false;
  int fd = -1;
  switch (creationDisposition) {
    case CREATE_NEW:
      fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, mode);
      break;
    case OPEN_EXISTING:
      fd = ::open(path.c_str(), base);
      break;
    case TRUNCATE_EXISTING:
      fd = ::open(path.c_str(), base | O_TRUNC);
      existed = true;
      break;
    default:  // CREATE_ALWAYS, OPEN_ALWAYS: tell whether the file was there
      // A plain O_CREAT would not tell whether the file was there, so exclusive creation is tried
      // first and an ordinary open second. A file deleted between the two starts another round.
      // The limit of 16 ends the loop when that never settles, as with a link to nothing, which
      // exists for the first open and is missing for the second.
      for (int round = 0; round < 16 && fd < 0; ++round) {
        fd = ::open(path.c_str(), base | O_CREAT | O_EXCL, mode);
        if (fd >= 0 || errno != EEXIST) break;
        fd = ::open(path.c_str(), base | (creationDisposition == CREATE_ALWAYS ? O_TRUNC : 0));
        if (fd >= 0) existed = true;
        if (fd < 0 && errno != ENOENT) break;  // ENOENT: removed meanwhile, try again
      }
      break;
  }
  if (fd < 0) {
    platform::SetLastErrorForPath(errno, path);
    return INVALID_HANDLE_VALUE;
  }
  struct stat info {};
  // open succeeds on a folder for reading, so folders must be sorted out afterwards. Only
  // FILE_FLAG_BACKUP_SEMANTICS admits them.
  if (::fstat(fd, &info) != 0 || (S_ISDIR(info.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))) {
    ::close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  const bool deleteOnClose = (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  // From here the FileObject owns fd. If InsertHandle fails, the object's destructor closes it, so
  // the return below needs no cleanup.
  HANDLE handle = platform::InsertHandle(std::make_shared<FileObject>(fd, path, deleteOnClose));
  if (!handle) return INVALID_HANDLE_VALUE;
  const bool reportsExisting = creationDisposition == CREATE_ALWAYS || creationDisposition == OPEN_ALWAYS;
  // Success writes the last error too, because callers of CREATE_ALWAYS and OPEN_ALWAYS read from
  // it whether the file existed.
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// Repeats short reads until the request is filled or the file ends. Reaching the end is a success
// with a smaller count, 0 when already there. With overlapped the read is still synchronous and
// starts at the given offset instead of the current position.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD bytesToRead, LPDWORD bytesRead, LPOVERLAPPED overlapped) {
  if (bytesRead) *bytesRead = 0;
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!buffer && bytesToRead > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The two halves form one 64-bit offset: OffsetHigh 1 and Offset 16 give 4294967312. -1 stands
  // for "use the current position".
  const long long start =
      overlapped ? static_cast<long long>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset) : -1;
  DWORD done = 0;
  while (done < bytesToRead) {
    char* at = static_cast<char*>(buffer) + done;
    const ssize_t n = start >= 0 ? ::pread(object->Fd(), at, bytesToRead - done, static_cast<off_t>(start + done))
                                 : ::read(object->Fd(), at, bytesToRead - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastErrorForTransfer(errno);
      // Bytes transferred before the error are still reported.
      if (bytesRead) *bytesRead = done;
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  // pread leaves the descriptor's position alone, so it is moved behind the bytes read for a
  // following call without overlapped.
  if (start >= 0) {
    ::lseek(object->Fd(), static_cast<off_t>(start + done), SEEK_SET);
    overlapped->InternalHigh = done;
  }
  if (bytesRead) *bytesRead = done;
  return TRUE;
}

// Mirrors ReadFile: short writes are continued until everything is out, an offset in overlapped
// overrides the current position, and a failure reports how much was written before it.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD bytesToWrite, LPDWORD bytesWritten, LPOVERLAPPED overlapped) {
  if (bytesWritten) *bytesWritten = 0;
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (!buffer && bytesToWrite > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const long long start =
      overlapped ? static_cast<long long>((static_cast<ULONGLONG>(overlapped->OffsetHigh) << 32) | overlapped->Offset) : -1;
  DWORD done = 0;
  while (done < bytesToWrite) {
    const char* at = static_cast<const char*>(buffer) + done;
    const ssize_t n = start >= 0 ? ::pwrite(object->Fd(), at, bytesToWrite - done, static_cast<off_t>(start + done))
                                 : ::write(object->Fd(), at, bytesToWrite - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetLastErrorForTransfer(errno);
      if (bytesWritten) *bytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  // As in ReadFile, the positioned call did not move the file position, so this does.
  if (start >= 0) {
    ::lseek(object->Fd(), static_cast<off_t>(start + done), SEEK_SET);
    overlapped->InternalHigh = done;
  }
  if (bytesWritten) *bytesWritten = done;
  return TRUE;
}

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod) {
  auto object = LookupFile(file);
  if (!object) return INVALID_SET_FILE_POINTER;
  // Without distanceHigh the distance is a signed 32-bit number. With it, the two parts form one
  // signed 64-bit number and the low part counts as unsigned: low -1 means -1 if high is -1, but
  // 4294967295 if high is 0.
  long long move = distance;
  if (distanceHigh) {
    move = static_cast<long long>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                  static_cast<DWORD>(distance));
  }
  // Remembered so that a move whose result cannot be returned can be taken back.
  const off_t before = ::lseek(object->Fd(), 0, SEEK_CUR);
  const off_t target = MoveFilePointer(object->Fd(), move, moveMethod);
  if (target < 0) return INVALID_SET_FILE_POINTER;
  // Without a high part the answer has to fit 32 bits, and 0xFFFFFFFF is excluded too because it
  // is the failure value.
  if (!distanceHigh && target > static_cast<off_t>(0xFFFFFFFEu)) {
    ::lseek(object->Fd(), before, SEEK_SET);
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_SET_FILE_POINTER;
  }
  if (distanceHigh) *distanceHigh = static_cast<LONG>(static_cast<ULONGLONG>(target) >> 32);
  // With a high part, a valid low half can equal INVALID_SET_FILE_POINTER; a last error of
  // NO_ERROR is what tells success from failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(static_cast<ULONGLONG>(target) & 0xFFFFFFFFu);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD moveMethod) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  const off_t target = MoveFilePointer(object->Fd(), distance.QuadPart, moveMethod);
  if (target < 0) return FALSE;
  if (newPosition) newPosition->QuadPart = target;
  return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
  if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) >> 32);
  // A size whose low half is 0xFFFFFFFF looks like INVALID_FILE_SIZE, so the caller needs a
  // cleared last error to tell them apart.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(static_cast<ULONGLONG>(size.QuadPart) & 0xFFFFFFFFu);
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  struct stat info {};
  if (::fstat(object->Fd(), &info) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  if (size) size->QuadPart = info.st_size;
  return TRUE;
}

// fsync returns only after the system has passed the file's data and metadata on to the device.
BOOL FlushFileBuffers(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  if (::fsync(object->Fd()) != 0) {
    platform::SetLastErrorFromErrno();
    return FALSE;
  }
  return TRUE;
}

// Makes the current position the file's end: content behind it is cut off, and a position past the
// old end extends the file with zeros. Callers therefore seek first.
BOOL SetEndOfFile(HANDLE file) {
  auto object = LookupFile(file);
  if (!object) return FALSE;
  const off_t position = ::lseek(object->Fd(), 0, SEEK_CUR);
  if (position < 0 || ::ftruncate(object->Fd(), position) != 0) {
    SetLastErrorForTransfer(errno);
    return FALSE;
  }
  return TRUE;
}
