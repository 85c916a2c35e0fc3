/*
 * Holds a read-only descriptor to one regular file from construction to destruction. The
 * constructor either leaves a checked descriptor or throws, so ReadAll needs no check of its own.
 */
#include "tools/DriverHost/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/RegistryFileStore.h"
#include "platform/WinError.h"
#include "tools/DriverHost/HostError.h"

namespace driverhost {

namespace {

std::string ErrnoText(int error) { return std::generic_category().message(error); }

}  // namespace

RegularFile::RegularFile(const std::filesystem::path& file) : m_file(file) {
  // O_NOCTTY keeps a terminal named by mistake from becoming the host's controlling terminal.
  m_fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (m_fd < 0) {
    const int error = errno;
    if (error == ENOENT) throw HostError(file.string() + " does not exist");
    throw HostError(file.string() + " cannot be read: " + ErrnoText(error));
  }
  struct stat info {};
  // The error is kept here because the close below may change errno.
  const int statError = ::fstat(m_fd, &info) == 0 ? 0 : errno;
  if (statError != 0 || !S_ISREG(info.st_mode)) {
    ::close(m_fd);
    // The destructor does not run when a constructor throws, so the descriptor is closed by hand
    // before any of the throws.
    m_fd = -1;
    if (statError != 0) throw HostError(file.string() + " cannot be read: " + ErrnoText(statError));
    if (S_ISDIR(info.st_mode)) throw HostError(file.string() + " is a folder, not a file");
    throw HostError(file.string() + " is not a regular file (a FIFO, a device or a socket)");
  }
}

RegularFile::~RegularFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::vector<BYTE> RegularFile::ReadAll() const {
  std::vector<BYTE> bytes;
  if (platform::ReadStoredFile(m_fd, bytes) != ERROR_SUCCESS) {
    throw HostError(m_file.string() + " cannot be read: " + ErrnoText(errno));
  }
  return bytes;
}

}  // namespace driverhost
