// A file named to the host (the document, a module to install) that must be
// a readable regular file, opened for reading without blocking.
//
// It is opened with O_NONBLOCK, so a FIFO or a device put in its place is
// refused at once instead of being waited on, and its type is checked on
// the open descriptor (fstat), so what is checked is what is read. A
// symbolic link is followed: the host reads with the rights of the person
// who started it, so a link reaches nothing they could not name directly,
// and a link to a FIFO or a folder is refused like the thing itself.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/WinTypes.h"

namespace driverhost {

class RegularFile {
 public:
  // Opens the file; throws HostError whose message names the file and the
  // cause: missing, a folder, not a regular file, or not readable.
  explicit RegularFile(const std::filesystem::path& file);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // Its bytes, read whole; throws HostError when reading fails.
  std::vector<BYTE> ReadAll() const;

 private:
  std::filesystem::path m_file;
  int m_fd = -1;
};

}  // namespace driverhost
