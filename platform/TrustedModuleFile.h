// The rule every module file passes before LoadLibraryExW loads it, checked
// on the opened file so that the file checked is the file loaded.
//
// A module runs with all the rights of the process that loads it, so only a
// file that no one but this user (or root) could have written or put in
// place is taken, and only one the loader can map without faulting:
//   - a regular file, not a symbolic link (the last part of the path; the
//     folders above it may be reached through links);
//   - owned by root or by the process's user, with no write permission for
//     group or others;
//   - in a folder owned by root or by the process's user that grants no
//     write permission to group or others, or that is sticky (as /tmp is):
//     there others may add files but not replace or rename ours;
//   - an ELF shared object for this machine (class, byte order, version and
//     machine as this library's own), with its program headers and every
//     loadable segment inside the file. The loader maps segments without
//     comparing them with the file's size, and touching a page past the end
//     of a file cut short raises SIGBUS in the middle of the load.
//
// The folder is opened first and the file by name inside it, without
// following a link, so both checks look at what was opened. The file stays
// open until the caller has loaded the path and asked IsMappedAt whether the
// loader mapped this very file: a file put in place between the check and
// the load is caught there, though by then its start-up code has run (the
// loader has no way to map a module without running it). A module loaded as
// data is read through ReadAt from the descriptor that was checked, so no
// such window exists for it.
//
// Internal to the Windows layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/WinTypes.h"

namespace platform {

class TrustedModuleFile {
 public:
  // Opens and checks the file at an absolute native path. When it fails the
  // rule, IsTrusted() is false, Error() is ERROR_MOD_NOT_FOUND (no such file
  // or folder), ERROR_ACCESS_DENIED (the file or its folder is refused) or
  // ERROR_BAD_EXE_FORMAT (not a shared object for this machine, or cut
  // short), and Reason() says why, naming the path.
  explicit TrustedModuleFile(const std::filesystem::path& path);
  ~TrustedModuleFile();
  TrustedModuleFile(const TrustedModuleFile&) = delete;
  TrustedModuleFile& operator=(const TrustedModuleFile&) = delete;

  bool IsTrusted() const { return m_fd >= 0; }
  DWORD Error() const { return m_error; }
  const std::string& Reason() const { return m_reason; }

  // What tells one file's content from another's: the same file unchanged
  // has the same identity, a file replaced or rewritten has another.
  struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const Identity&) const = default;
  };
  // Of the checked file (meaningful only when it is trusted).
  const Identity& FileIdentity() const { return m_identity; }
  std::uint64_t Size() const { return m_identity.size; }

  // Whether [offset, offset + length) lies inside the checked file.
  bool Holds(std::uint64_t offset, std::uint64_t length) const;
  // Reads exactly size bytes at offset of the checked file; false when the
  // file is not trusted, at its end or on an error.
  bool ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const;

  // Whether the loader object with this load address (a link map's l_addr)
  // was mapped from this very file. False when the file is not trusted or
  // the mappings cannot be read.
  bool IsMappedAt(std::uintptr_t loadAddress) const;

 private:
  bool Refuse(DWORD error, const std::string& why);
  bool CheckFolder(int folder);
  bool CheckFile(int file);
  bool CheckSharedObject(int file, std::uint64_t size);

  std::string m_path;
  int m_fd = -1;
  // One page of the file, mapped and never read: the kernel describes this
  // mapping and the loader's in the same terms (on a layered file system
  // too), so the two can be compared.
  void* m_view = nullptr;
  std::uintptr_t m_firstSegment = 0;  // where the first loadable segment starts, from the load address
  Identity m_identity;
  DWORD m_error = 0;
  std::string m_reason;
};

}  // namespace platform
