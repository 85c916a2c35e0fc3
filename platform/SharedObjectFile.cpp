/*
 * Provides the shared storage of named and unnamed objects, and decides between processes who
 * starts it, who joins it and who removes it. OpenNamed turns the name into a path, reuses this
 * process's live object if the path still leads to the same file, and otherwise runs OpenAttempt
 * rounds. An attempt opens the file and tries for an exclusive lock on byte 0: getting it means
 * nobody holds the object, so the file is started afresh; otherwise a shared lock is taken and the
 * existing header is checked. The shared lock is kept until the destructor, which tries for the
 * exclusive lock again to learn whether it is the last holder.
 */
#include "platform/AsciiText.h"
#include "platform/SharedObjectFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace platform {

// This is the layout at the start of the mapped page, shared between processes, so all of them
// must agree on it. The fields before state take 32 bytes and the alignment puts state at 64,
// which is the 64 added to kStateCapacity wherever the header's size is reckoned.
struct SharedObjectFile::Header {
  std::uint32_t magic;
  std::uint32_t kind;
  std::atomic<std::uint32_t> ready;
  std::uint32_t reserved;
  std::uint64_t dataOffset;
  std::uint64_t dataSize;
  alignas(64) unsigned char state[kStateCapacity];
};

namespace {

constexpr std::uint32_t kMagic = 0x424F4C50;  // "PLOB"

// The suffix gives each kind its own file, so a mutex and an event of the same name are separate
// objects.
const char* KindSuffix(NamedObjectKind kind) {
  switch (kind) {
    case NamedObjectKind::Mutex: return ".mutex";
    case NamedObjectKind::Event: return ".event";
    case NamedObjectKind::Section: return ".section";
  }
  return ".object";
}

// The result is a whole number of pages, because a named section's bytes start right after the
// header and mmap needs a page-aligned offset. At least 1088 bytes are needed, so a 4096-byte page
// is used as it is. Start and Attach must get the same value for the same file.
std::size_t HeaderPageSize() {
  const long page = ::sysconf(_SC_PAGESIZE);
  std::size_t size = page > 0 ? static_cast<std::size_t>(page) : 4096;
  while (size < SharedObjectFile::kStateCapacity + 64) size *= 2;
  return size;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && ascii::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Takes, converts or waits for the OFD lock on byte 0. OFD locks belong to
// the open file description: they are dropped when the process dies and
// converting a held lock is atomic.
bool LockByteZero(int fd, short type, bool wait) {
  // The empty braces matter: OFD lock calls require l_pid to be zero.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// An open descriptor stays usable after its file is unlinked, so a lock on it proves nothing about
// the path. Comparing device and inode tells whether the path still leads to the file that was
// opened.
bool StillAtPath(const std::string& path, const struct stat& opened) {
  struct stat now {};
  return ::lstat(path.c_str(), &now) == 0 && now.st_dev == opened.st_dev && now.st_ino == opened.st_ino;
}

struct Registry {
  // Recursive because OpenNamed holds it while it may drop the last reference to an object whose
  // file was replaced; that object's destructor then takes the same lock on the same thread.
  std::recursive_mutex lock;
  // Weak references, so that the registry does not keep an object alive; the entry is erased or
  // replaced once its object is gone.
  std::unordered_map<std::string, std::weak_ptr<SharedObjectFile>> files;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: objects may close during exit
  return *registry;
}

void FailWith(DWORD error) { SetLastError(error); }

}  // namespace

// One try at opening or starting a named object's file.
struct OpenAttempt {
  static_assert(sizeof(SharedObjectFile::Header) <= SharedObjectFile::kStateCapacity + 64);
  // Failed comes with the last error set. Retry sets none: the file locked was no longer the one
  // at the path, and the caller should start over with a new object.
  enum class Outcome { Done, Failed, Retry };

  static Outcome Run(SharedObjectFile& file, const std::string& path, NamedObjectKind kind, bool create,
                     std::uint64_t dataSize, const SharedObjectFile::Initialiser& initialise, bool& alreadyExisted) {
    // O_NOFOLLOW makes a symbolic link at the path fail with ELOOP, reported below as access
    // denied. O_CLOEXEC matters for the lock as well: a descriptor inherited through exec would
    // keep the lock, and so the object, held by the new program.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
      if (errno == ELOOP) {
        FailWith(ERROR_ACCESS_DENIED);
      } else if (errno == ENOENT && !create) {
        FailWith(ERROR_FILE_NOT_FOUND);
      } else {
        SetLastErrorFromErrno();
      }
      return Outcome::Failed;
    }
    // Stored at once so that the destructor closes the descriptor on every failing return. m_path
    // is still empty at this point, so that cleanup does not unlink the file.
    file.m_fd = fd;
    file.m_dataFd = fd;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
      SetLastErrorFromErrno();
      return Outcome::Failed;
    }
    if (!SharedObjectFile::IsUsableFile(info)) {
      FailWith(ERROR_ACCESS_DENIED);
      return Outcome::Failed;
    }
    file.m_device = info.st_dev;
    file.m_inode = info.st_ino;

    bool alone = LockByteZero(fd, F_WRLCK, false);
    if (!alone) {
      // Someone holds it, or is starting it: wait until it is ready, then
      // look once more whether everyone else has left meanwhile.
      if (!LockByteZero(fd, F_RDLCK, true)) {
        SetLastErrorFromErrno();
        return Outcome::Failed;
      }
      // If this upgrade is refused, the shared lock just taken stays in place, and Attach runs
      // under it. If it succeeds, the earlier holder has gone and the object is started anew.
      alone = LockByteZero(fd, F_WRLCK, false);
    }
    if (!StillAtPath(path, info)) return Outcome::Retry;  // removed by its last holder meanwhile

    if (alone) {
      if (!create) {
        FailWith(ERROR_FILE_NOT_FOUND);  // a file left behind: no process holds the object
        return Outcome::Failed;
      }
      if (!Start(file, kind, dataSize, initialise)) return Outcome::Failed;
      // Letting go of exclusivity is what admits the processes waiting for the shared lock, so it
      // must come after Start has finished the header. There is no moment without a lock in which
      // another process could think itself alone.
      LockByteZero(fd, F_RDLCK, false);  // from exclusive to shared, atomically
      alreadyExisted = false;
      return Outcome::Done;
    }
    if (!Attach(file, kind)) return Outcome::Failed;
    alreadyExisted = true;
    return Outcome::Done;
  }

  // Must run under the exclusive lock, as it wipes the file. Cutting it to zero and growing it
  // again leaves all bytes zero, which the initialiser relies on. With 4096-byte pages a section
  // of 10000 bytes gets a file of 14096 with its data at 4096; a mutex or event gets the header
  // page alone.
  static bool Start(SharedObjectFile& file, NamedObjectKind kind, std::uint64_t dataSize,
                    const SharedObjectFile::Initialiser& initialise) {
    const std::size_t headerSize = HeaderPageSize();
    const std::uint64_t dataOffset = kind == NamedObjectKind::Section ? headerSize : 0;
    const std::uint64_t total = headerSize + (kind == NamedObjectKind::Section ? dataSize : 0);
    // Whatever an earlier generation left in the file goes; reserving the
    // blocks now makes a full disk fail here instead of in a later write
    // through a view.
    if (::ftruncate(file.m_fd, 0) != 0 || ::ftruncate(file.m_fd, static_cast<off_t>(total)) != 0) {
      SetLastErrorFromErrno();
      return false;
    }
    // posix_fallocate returns the error number and does not set errno, so rc itself is converted.
    // A file system that cannot reserve blocks is accepted, and the file then goes on without the
    // reservation.
    if (int rc = ::posix_fallocate(file.m_fd, 0, static_cast<off_t>(total)); rc != 0 && rc != EOPNOTSUPP) {
      SetLastError(Win32ErrorFromErrno(rc));
      return false;
    }
    if (!MapHeader(file, headerSize)) return false;
    SharedObjectFile::Header* header = file.m_header;
    header->magic = kMagic;
    header->kind = static_cast<std::uint32_t>(kind);
    header->dataOffset = dataOffset;
    header->dataSize = kind == NamedObjectKind::Section ? dataSize : 0;
    if (initialise) initialise(header->state);
    // Stored last, with release order, so that whoever reads 1 with the acquire load in Attach
    // also sees the fields and state written before it.
    header->ready.store(1, std::memory_order_release);
    file.m_dataOffset = header->dataOffset;
    file.m_dataSize = header->dataSize;
    return true;
  }

  // Joins an object that another holder has started; must run under the shared lock. The sizes
  // come from the header and not from the caller, which is how an existing section keeps its own
  // size.
  static bool Attach(SharedObjectFile& file, NamedObjectKind kind) {
    const std::size_t headerSize = HeaderPageSize();
    struct stat info {};
    if (::fstat(file.m_fd, &info) != 0) {
      SetLastErrorFromErrno();
      return false;
    }
    // Checked before the mapping is read, because touching a mapped page that lies wholly past the
    // end of the file raises SIGBUS.
    if (static_cast<std::uint64_t>(info.st_size) < headerSize) {
      FailWith(ERROR_INVALID_HANDLE);
      return false;
    }
    if (!MapHeader(file, headerSize)) return false;
    SharedObjectFile::Header* header = file.m_header;
    if (header->magic != kMagic || header->kind != static_cast<std::uint32_t>(kind) ||
        header->ready.load(std::memory_order_acquire) != 1 ||
        static_cast<std::uint64_t>(info.st_size) < header->dataOffset + header->dataSize) {
      FailWith(ERROR_INVALID_HANDLE);
      return false;
    }
    file.m_dataOffset = header->dataOffset;
    file.m_dataSize = header->dataSize;
    return true;
  }

  // The mapping is handed to the object at once, so if a later check fails, the destructor unmaps
  // it.
  static bool MapHeader(SharedObjectFile& file, std::size_t headerSize) {
    void* address = ::mmap(nullptr, headerSize, PROT_READ | PROT_WRITE, MAP_SHARED, file.m_fd, 0);
    if (address == MAP_FAILED) {
      SetLastErrorFromErrno();
      return false;
    }
    file.m_header = static_cast<SharedObjectFile::Header*>(address);
    file.m_headerSize = headerSize;
    return true;
  }
};

// "Global\Foo", with the prefix in any letter case, goes to the machine's objects folder;
// "Local\Foo" and plain "Foo" both go to the current user's folder and name the same object. Every
// failure returns an empty string, which callers take as the sign that the last error is set.
std::string SharedObjectFile::PathFor(NamedObjectKind kind, std::u16string_view name) {
  bool global = false;
  std::u16string_view bare = name;
  if (StartsWithNoCase(name, u"Global\\")) {
    global = true;
    bare = name.substr(7);
  } else if (StartsWithNoCase(name, u"Local\\")) {
    bare = name.substr(6);
  }
  // The limit applies to the name as given, with its prefix.
  if (name.size() > MAX_PATH) {
    FailWith(ERROR_FILENAME_EXCED_RANGE);
    return {};
  }
  if (bare.empty()) {
    FailWith(ERROR_INVALID_NAME);
    return {};
  }
  // The one backslash allowed is the prefix's; another would name a folder that does not exist.
  if (bare.find(u'\\') != std::u16string_view::npos) {
    FailWith(ERROR_PATH_NOT_FOUND);
    return {};
  }
  const std::string component = EncodeNameComponent(bare) + KindSuffix(kind);
  // Checked after encoding and with the suffix, since 255 bytes is the usual Linux limit for a
  // single file name.
  if (component.size() > 255) {
    FailWith(ERROR_FILENAME_EXCED_RANGE);
    return {};
  }
  if (MachineRoot().empty()) {
    FailWith(ERROR_PATH_NOT_FOUND);
    return {};
  }
  // Exceptions from the folder and path work become last errors here, as callers expect an empty
  // result. Only a failure of EnsureSharedFolder keeps its own error code; the rest become access
  // denied.
  try {
    std::filesystem::path folder;
    if (global) {
      folder = MachineObjectsFolder();
      try {
        EnsureSharedFolder(folder);
      } catch (const std::system_error& error) {
        FailWith(Win32ErrorFromErrno(error.code().value()));
        return {};
      }
    } else {
      folder = CurrentUserObjectsFolder();
    }
    return (folder / component).string();
  } catch (const std::exception&) {
    FailWith(ERROR_ACCESS_DENIED);
    return {};
  }
}

// Mode 0600, which OpenAttempt asks for when creating, passes; 0640 leaves 040 after the mask and
// is refused.
bool SharedObjectFile::IsUsableFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 0077) == 0;
}

// The registry lock is held from the lookup to the registration, so two threads opening the same
// name end up with one object. It also covers the wait for another process's lock and the call to
// initialise.
SharedObjectFile::OpenResult SharedObjectFile::OpenNamed(NamedObjectKind kind, std::u16string_view name, bool create,
                                                         std::uint64_t dataSize, const Initialiser& initialise) {
  OpenResult result;
  const std::string path = PathFor(kind, name);
  if (path.empty()) return result;

  Registry& registry = GetRegistry();
  std::lock_guard<std::recursive_mutex> guard(registry.lock);
  if (auto it = registry.files.find(path); it != registry.files.end()) {
    if (auto existing = it->second.lock()) {
      // The file may have been unlinked, for instance by RemoveNamedObject, while this process
      // still holds the object. Then the old object keeps serving its handles, and the name is
      // opened afresh and registered in its place.
      struct stat info {};
      if (::lstat(path.c_str(), &info) == 0 && info.st_dev == existing->m_device && info.st_ino == existing->m_inode) {
        result.file = std::move(existing);
        result.alreadyExisted = true;
        return result;
      }
    }
  }
  // A few rounds at most: each retry means another process removed the file
  // between our open and our lock.
  for (int round = 0; round < 64; ++round) {
    // Each round needs a new object: destroying the previous one closes its descriptor and with it
    // drops the lock on the outdated file.
    std::shared_ptr<SharedObjectFile> file(new SharedObjectFile());
    file->m_kind = kind;
    bool alreadyExisted = false;
    OpenAttempt::Outcome outcome = OpenAttempt::Run(*file, path, kind, create, dataSize, initialise, alreadyExisted);
    if (outcome == OpenAttempt::Outcome::Failed) return result;
    if (outcome == OpenAttempt::Outcome::Retry) continue;
    file->m_path = path;  // from here on the destructor cleans up as a holder
    registry.files[path] = file;
    result.file = std::move(file);
    result.alreadyExisted = alreadyExisted;
    return result;
  }
  FailWith(ERROR_SHARING_VIOLATION);
  return result;
}

// Needs no lock or registry entry, as nobody can find the object by name. m_path and m_fd keep
// their defaults, which sends the destructor down its unnamed branch; that also releases whatever
// was acquired before a failing return.
std::shared_ptr<SharedObjectFile> SharedObjectFile::CreateUnnamed(NamedObjectKind kind, std::uint64_t dataSize,
                                                                  const Initialiser& initialise) {
  std::shared_ptr<SharedObjectFile> file(new SharedObjectFile());
  file->m_kind = kind;
  const std::size_t headerSize = HeaderPageSize();
  void* address = ::mmap(nullptr, headerSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) {
    SetLastErrorFromErrno();
    return nullptr;
  }
  file->m_header = static_cast<Header*>(address);
  file->m_headerSize = headerSize;
  if (kind == NamedObjectKind::Section) {
    // The memfd holds the section's bytes and no header, so m_dataOffset stays zero here, unlike
    // in a named section's file.
    file->m_dataFd = ::memfd_create("section", MFD_CLOEXEC);
    if (file->m_dataFd < 0 || ::ftruncate(file->m_dataFd, static_cast<off_t>(dataSize)) != 0) {
      SetLastErrorFromErrno();
      return nullptr;
    }
    if (int rc = ::posix_fallocate(file->m_dataFd, 0, static_cast<off_t>(dataSize)); rc != 0 && rc != EOPNOTSUPP) {
      SetLastError(Win32ErrorFromErrno(rc));
      return nullptr;
    }
    file->m_dataSize = dataSize;
  }
  Header* header = file->m_header;
  header->magic = kMagic;
  header->kind = static_cast<std::uint32_t>(kind);
  header->dataSize = file->m_dataSize;
  if (initialise) initialise(header->state);
  header->ready.store(1, std::memory_order_release);
  return file;
}

SharedObjectFile::OpenResult SharedObjectFile::Open(NamedObjectKind kind, LPCWSTR name, bool create,
                                                    std::uint64_t dataSize, const Initialiser& initialise) {
  if (name && *name) return OpenNamed(kind, std::u16string_view(name), create, dataSize, initialise);
  OpenResult result;
  if (create) {
    result.file = CreateUnnamed(kind, dataSize, initialise);
  } else {
    FailWith(ERROR_INVALID_PARAMETER);
  }
  return result;
}

SharedObjectFile::~SharedObjectFile() {
  if (!m_path.empty()) {
    Registry& registry = GetRegistry();
    std::lock_guard<std::recursive_mutex> guard(registry.lock);
    // Between the last reference going and this lock being taken, another thread may have opened
    // the name and registered a new object. Its entry has not expired and must stay.
    if (auto it = registry.files.find(m_path); it != registry.files.end() && it->second.expired()) {
      registry.files.erase(it);
    }
    // The exclusive lock is granted only when no other process holds the
    // object: then this is its last holder and the file goes with it.
    if (LockByteZero(m_fd, F_WRLCK, false)) {
      struct stat info {};
      // The path is compared again because it may by now lead to a newer file, which must not be
      // removed. The exclusive lock lasts until the close below, so a process that opened the file
      // before the unlink gets its lock only afterwards, sees that the path has changed and
      // retries.
      if (::lstat(m_path.c_str(), &info) == 0 && info.st_dev == m_device && info.st_ino == m_inode) {
        ::unlink(m_path.c_str());
      }
    }
    if (m_header) ::munmap(m_header, m_headerSize);
    ::close(m_fd);
    // For a named object m_dataFd is the same descriptor as m_fd, so the single close above covers
    // both.
    return;
  }
  if (m_header) ::munmap(m_header, m_headerSize);
  if (m_fd >= 0) ::close(m_fd);
  // An attempt that failed before m_path was set also ends here with both descriptors equal; the
  // comparison prevents a second close.
  if (m_dataFd >= 0 && m_dataFd != m_fd) ::close(m_dataFd);
}

// The pointer leads into the mapped header, so it is valid only as long as this object lives.
void* SharedObjectFile::State() const { return m_header ? m_header->state : nullptr; }

// Takes no lock and does not ask whether the object is in use. Present holders keep the unlinked
// file, while the next creating open starts a separate object under the name. A file that is
// already absent counts as success.
bool RemoveNamedObject(NamedObjectKind kind, std::u16string_view name) {
  const std::string path = SharedObjectFile::PathFor(kind, name);
  if (path.empty()) return false;
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

}  // namespace platform
