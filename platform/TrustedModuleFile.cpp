/*
 * Opens a module file, checks it through its descriptor and later tells whether the loader mapped
 * that same file. The constructor runs CheckFolder on the folder and CheckFile on the file opened
 * inside it, and CheckFile ends in CheckSharedObject. The first failure goes through Refuse and
 * leaves m_fd at -1, which IsTrusted reads as refused. On success m_fd and the mapping m_view are
 * kept until the destructor: ReadAt reads through m_fd, and IsMappedAt compares what
 * /proc/self/maps says of m_view and of the loaded module.
 */
#include "platform/TrustedModuleFile.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/WinError.h"

namespace platform {

namespace {

using ElfHeader = ElfW(Ehdr);
using ProgramHeader = ElfW(Phdr);

std::string ErrnoText(int error) { return std::generic_category().message(error); }

bool IsTrustedOwner(uid_t owner) { return owner == 0 || owner == ::geteuid(); }

// CheckFile refuses either bit outright; CheckFolder lets them pass when the sticky bit is set.
constexpr mode_t kWriteByOthers = S_IWGRP | S_IWOTH;

// This library's own ELF header, which the loader mapped with its first
// segment: a module must be built for the same machine.
const ElfHeader* OwnElfHeader() {
  // Worked out once, on the first call, and kept even when the answer is null.
  static const ElfHeader* const header = []() -> const ElfHeader* {
    Dl_info info{};
    // The function's address serves only as a point inside this library, from which dladdr finds
    // the base of the object holding it.
    if (::dladdr(reinterpret_cast<const void*>(&IsTrustedOwner), &info) == 0 || !info.dli_fbase) return nullptr;
    const auto* own = static_cast<const ElfHeader*>(info.dli_fbase);
    // A null answer makes CheckSharedObject refuse every module, since there is nothing to compare
    // it with.
    return std::memcmp(own->e_ident, ELFMAG, SELFMAG) == 0 ? own : nullptr;
  }();
  return header;
}

// Reads exactly size bytes at offset; false at the end of the file or on an error.
bool ReadFileAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  // pread may return fewer bytes than asked, so the loop goes on from where it stopped. It leaves
  // the descriptor's own position alone, so reads do not depend on each other.
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    bytes += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::uint64_t>(got);
  }
  return true;
}

// Whether [offset, offset + length) lies inside a file of the given size.
bool InsideFile(std::uint64_t offset, std::uint64_t length, std::uint64_t size) {
  // Written as a subtraction because offset + length could wrap around. The first test keeps size
  // - offset from going below zero: with size 100 and offset 90, length 10 fits and 20 does not.
  return offset <= size && length <= size - offset;
}

std::uintptr_t PageStart(std::uintptr_t address) {
  const long page = ::sysconf(_SC_PAGESIZE);
  // Page sizes are powers of two, so page - 1 masks the offset within the page: with 4096, 0x1234
  // becomes 0x1000. If sysconf fails, 4096 is assumed.
  return address & ~static_cast<std::uintptr_t>(page > 0 ? page - 1 : 4095);
}

// The device and inode that /proc/self/maps gives for the mapping holding
// the address ("fd:01 1234"), if it is a file's.
std::optional<std::string> MappedFileAt(std::uintptr_t address) {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode;
    // The path that may follow these five fields is not read, so spaces in it do no harm.
    if (!(fields >> range >> permissions >> offset >> device >> inode)) continue;
    const std::size_t dash = range.find('-');
    std::uintptr_t start = 0, end = 0;
    if (dash == std::string::npos ||
        std::from_chars(range.data(), range.data() + dash, start, 16).ec != std::errc() ||
        std::from_chars(range.data() + dash + 1, range.data() + range.size(), end, 16).ec != std::errc()) {
      continue;
    }
    // The end address is the first one past the mapping, so it belongs to the next one.
    if (address < start || address >= end) continue;
    if (inode == "0") return std::nullopt;  // anonymous memory
    // An inode number is unique only within its device, so both are needed.
    return device + " " + inode;
  }
  return std::nullopt;
}

}  // namespace

TrustedModuleFile::TrustedModuleFile(const std::filesystem::path& path) : m_path(path.string()) {
  // O_PATH gives a descriptor that serves fstat and openat without needing read permission on the
  // folder.
  const int folder = ::open(path.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    const int error = errno;
    // Handled here because Win32ErrorFromErrno would give ERROR_FILE_NOT_FOUND or
    // ERROR_PATH_NOT_FOUND, not the module error that callers are promised.
    if (error == ENOENT || error == ENOTDIR) {
      Refuse(ERROR_MOD_NOT_FOUND, "no such folder");
    } else {
      Refuse(Win32ErrorFromErrno(error), "cannot open its folder: " + ErrnoText(error));
    }
    return;
  }
  if (!CheckFolder(folder)) {
    ::close(folder);
    return;
  }
  // Not blocking: a FIFO put there is refused below instead of waiting for a writer.
  const int file = ::openat(folder, path.filename().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Saved before close, which may change errno.
  const int openError = errno;
  ::close(folder);
  if (file < 0) {
    // O_NOFOLLOW makes openat fail with ELOOP when the name itself is a link.
    if (openError == ELOOP) {
      Refuse(ERROR_ACCESS_DENIED, "refused: it is a symbolic link");
    } else if (openError == ENOENT) {
      Refuse(ERROR_MOD_NOT_FOUND, "no such file");
    } else {
      Refuse(Win32ErrorFromErrno(openError), "cannot open it: " + ErrnoText(openError));
    }
    return;
  }
  if (!CheckFile(file)) {
    ::close(file);
    return;
  }
  // The kernel rounds the length of 1 up to a whole page. The file is not empty, as CheckFile has
  // already found an ELF header in it.
  m_view = ::mmap(nullptr, 1, PROT_READ, MAP_PRIVATE, file, 0);
  if (m_view == MAP_FAILED) {
    const int error = errno;
    // MAP_FAILED is not null, so without this the destructor would try to unmap it.
    m_view = nullptr;
    ::close(file);
    Refuse(Win32ErrorFromErrno(error), "cannot map it: " + ErrnoText(error));
    return;
  }
  // Set last, so that IsTrusted turns true only after every step has succeeded. Until then the
  // destructor does not know the descriptor, and each failing path closes it itself.
  m_fd = file;
}

TrustedModuleFile::~TrustedModuleFile() {
  if (m_view) ::munmap(m_view, 1);
  if (m_fd >= 0) ::close(m_fd);
}

// Always returns false, so that a check can record the refusal and fail in one statement.
bool TrustedModuleFile::Refuse(DWORD error, const std::string& why) {
  m_error = error;
  m_reason = m_path + ": " + why;
  return false;
}

bool TrustedModuleFile::CheckFolder(int folder) {
  struct stat info {};
  if (::fstat(folder, &info) != 0) return Refuse(Win32ErrorFromErrno(errno), "cannot read its folder");
  if (!IsTrustedOwner(info.st_uid)) {
    return Refuse(ERROR_ACCESS_DENIED, "refused: its folder belongs to another user (uid " +
                                           std::to_string(info.st_uid) + ")");
  }
  // Mode 0755 passes, 0775 is refused, and 1777 passes because of its sticky bit.
  if ((info.st_mode & kWriteByOthers) != 0 && (info.st_mode & S_ISVTX) == 0) {
    return Refuse(ERROR_ACCESS_DENIED, "refused: others than its owner may write its folder");
  }
  return true;
}

bool TrustedModuleFile::CheckFile(int file) {
  struct stat info {};
  if (::fstat(file, &info) != 0) return Refuse(Win32ErrorFromErrno(errno), "cannot read it");
  if (!S_ISREG(info.st_mode)) return Refuse(ERROR_ACCESS_DENIED, "refused: it is not a regular file");
  if (!IsTrustedOwner(info.st_uid)) {
    return Refuse(ERROR_ACCESS_DENIED, "refused: it belongs to another user (uid " + std::to_string(info.st_uid) + ")");
  }
  if ((info.st_mode & kWriteByOthers) != 0) {
    return Refuse(ERROR_ACCESS_DENIED, "refused: others than its owner may write it");
  }
  // Filled in before the ELF checks, so a file refused by them has an identity too. The size kept
  // here is the one Holds measures against.
  m_identity = Identity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                        static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
                        static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
  return CheckSharedObject(file, static_cast<std::uint64_t>(info.st_size));
}

bool TrustedModuleFile::CheckSharedObject(int file, std::uint64_t size) {
  ElfHeader header{};
  if (size < sizeof(header) || !ReadFileAt(file, &header, sizeof(header), 0) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "not a shared object (no ELF header)");
  }
  const ElfHeader* own = OwnElfHeader();
  // The class and byte order come first: e_ident is laid out alike in every ELF file, but the
  // fields after it can be read through this struct only when both match our own.
  if (!own || header.e_ident[EI_CLASS] != own->e_ident[EI_CLASS] ||
      header.e_ident[EI_DATA] != own->e_ident[EI_DATA] || header.e_machine != own->e_machine) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "built for another machine");
  }
  if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_version != EV_CURRENT || header.e_type != ET_DYN) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "not a shared object of a known ELF version");
  }
  // The table is read straight into an array of ProgramHeader, so the entry size must match
  // exactly. PN_XNUM means that the real count is stored elsewhere; such a file is refused.
  if (header.e_phentsize != sizeof(ProgramHeader) || header.e_phnum == 0 || header.e_phnum == PN_XNUM) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "malformed program header table");
  }
  // e_phnum is a 16-bit count, so the product cannot overflow and the vector below stays within a
  // few megabytes.
  const std::uint64_t tableSize = std::uint64_t{header.e_phnum} * sizeof(ProgramHeader);
  if (!InsideFile(header.e_phoff, tableSize, size)) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "cut short: its program headers end past the end of the file");
  }
  std::vector<ProgramHeader> programHeaders(header.e_phnum);
  if (!ReadFileAt(file, programHeaders.data(), tableSize, header.e_phoff)) {
    return Refuse(ERROR_BAD_EXE_FORMAT, "cannot read its program headers");
  }
  bool anyLoadable = false;
  for (const ProgramHeader& segment : programHeaders) {
    if (segment.p_type != PT_LOAD) continue;
    // Only p_filesz must lie in the file; a larger p_memsz stands for zero-filled memory, which
    // has no bytes there.
    if (!InsideFile(segment.p_offset, segment.p_filesz, size)) {
      return Refuse(ERROR_BAD_EXE_FORMAT, "cut short: a loadable segment of " + std::to_string(segment.p_filesz) +
                                              " bytes at byte " + std::to_string(segment.p_offset) +
                                              " runs past the end of the file (" + std::to_string(size) + " bytes)");
    }
    // ELF lists loadable segments by ascending address, so the first is the lowest. It is rounded
    // down because mappings start on page boundaries: 0x1040 gives 0x1000.
    if (!anyLoadable) m_firstSegment = PageStart(segment.p_vaddr);
    anyLoadable = true;
  }
  if (!anyLoadable) return Refuse(ERROR_BAD_EXE_FORMAT, "no loadable segment");
  return true;
}

bool TrustedModuleFile::Holds(std::uint64_t offset, std::uint64_t length) const {
  return InsideFile(offset, length, m_identity.size);
}

bool TrustedModuleFile::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const {
  return IsTrusted() && ReadFileAt(m_fd, buffer, size, offset);
}

bool TrustedModuleFile::IsMappedAt(std::uintptr_t loadAddress) const {
  if (!IsTrusted()) return false;
  const std::optional<std::string> checked = MappedFileAt(reinterpret_cast<std::uintptr_t>(m_view));
  const std::optional<std::string> loaded = MappedFileAt(loadAddress + m_firstSegment);
  // Both must have been found: two empty optionals would compare equal and pass for a match.
  return checked && loaded && *checked == *loaded;
}

}  // namespace platform
