/*
 * Keeps one parsed hive tree per file in memory and replaces the file whole when it changes.
 * Snapshot and Modify take m_mutex and go through RefreshLocked, which leaves a current tree in
 * m_root or returns an error; SeedLocked supplies the tree while the file does not exist. A cached
 * tree is swapped for another and not edited, so readers may go on using theirs after the mutex is
 * released. Modify also holds a lock file while it refreshes, changes a copy and writes it.
 * OpenHiveFile gives callers of the same path one object, and so one cache.
 */
#include "platform/RegistryHiveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/RegistryHiveFormat.h"
#include "platform/WinError.h"

namespace platform::registry {

// Takes ownership of fd. It must not be the descriptor already held, which Forget closes first.
void KeptFile::Keep(int fd, const struct stat& info) {
  Forget();
  m_fd = fd;
  m_info = info;
}

void KeptFile::Forget() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

// Nanoseconds count too: a rewrite in place of the same size within one second may differ only
// there.
bool KeptFile::Matches(const struct stat& now) const {
  auto same = [](const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
  };
  return m_fd >= 0 && now.st_dev == m_info.st_dev && now.st_ino == m_info.st_ino && now.st_size == m_info.st_size &&
         same(now.st_mtim, m_info.st_mtim) && same(now.st_ctim, m_info.st_ctim);
}

RegistryHiveFile::RegistryHiveFile(std::filesystem::path file, HiveOptions options)
    : m_file(std::move(file)), m_options(std::move(options)) {}

RegistryHiveFile::~RegistryHiveFile() = default;

LONG RegistryHiveFile::RefreshLocked() {
  struct stat current {};
  if (::lstat(m_file.c_str(), &current) != 0) {
    // Only a missing file leads to the seed. Any other failure is returned, so an unreadable hive
    // is not taken for an empty one.
    if (errno != ENOENT) return static_cast<LONG>(Win32ErrorFromErrno(errno));
    return SeedLocked();
  }
  if (m_root && m_parsed.Matches(current)) return ERROR_SUCCESS;

  // The old tree goes before the new one is read, so after a failure below the next call reads
  // again instead of serving stale keys.
  m_parsed.Forget();
  m_seedSource.Forget();
  m_root.reset();
  int fd = -1;
  struct stat info {};
  if (DWORD error = OpenStoredFile(m_file, m_options.ownership, fd, info); error != ERROR_SUCCESS) {
    return static_cast<LONG>(error);
  }
  std::vector<BYTE> bytes;
  if (DWORD error = ReadStoredFile(fd, bytes); error != ERROR_SUCCESS) {
    ::close(fd);
    return static_cast<LONG>(error);
  }
  auto root = std::make_shared<RegistryKeyNode>();
  if (LONG error = ParseHive(bytes, *root); error != ERROR_SUCCESS) {
    ::close(fd);
    return error;
  }
  m_parsed.Keep(fd, info);
  m_root = std::move(root);
  return ERROR_SUCCESS;
}

// No hive file (yet): the hive is its seed, or empty without one. The seed is
// made again only when the file it is made from has changed, so that file,
// edited before the hive's first change, is what readers see.
LONG RegistryHiveFile::SeedLocked() {
  // m_root came from the file here, so it must not pass for a seeded tree.
  if (m_parsed.Held()) {  // the hive file went away
    m_parsed.Forget();
    m_root.reset();
  }
  if (!m_options.seed) {
    if (!m_root) m_root = std::make_shared<RegistryKeyNode>();
    return ERROR_SUCCESS;
  }
  struct stat now {};
  // If the seed file is missing or could not be held, nothing matches and the seed runs again at
  // each call.
  if (m_root && ::lstat(m_options.seedFile.c_str(), &now) == 0 && m_seedSource.Matches(now)) return ERROR_SUCCESS;

  m_seedSource.Forget();
  m_root.reset();
  // The source is held from before the seed reads it: a change made
  // meanwhile shows at the next look.
  int fd = -1;
  struct stat info {};
  const bool held = OpenStoredFile(m_options.seedFile, FileOwnership::Any, fd, info) == ERROR_SUCCESS;
  auto root = std::make_shared<RegistryKeyNode>();
  if (LONG error = m_options.seed(*root); error != ERROR_SUCCESS) {
    if (held) ::close(fd);
    return error;
  }
  if (held) m_seedSource.Keep(fd, info);
  m_root = std::move(root);
  return ERROR_SUCCESS;
}

LONG RegistryHiveFile::Snapshot(std::shared_ptr<const RegistryKeyNode>& root) {
  std::lock_guard<std::mutex> guard(m_mutex);
  LONG error = RefreshLocked();
  if (error == ERROR_SUCCESS) root = m_root;
  return error;
}

LONG RegistryHiveFile::Modify(const std::function<LONG(RegistryKeyNode& root, bool& changed)>& change) {
  std::lock_guard<std::mutex> guard(m_mutex);
  if (DWORD error = EnsureStoreFolder(m_file.parent_path(), m_options.folderSharedByUsers); error != ERROR_SUCCESS) {
    return static_cast<LONG>(error);
  }
  ExclusiveFileLock lock;
  std::filesystem::path lockFile = m_file;
  // Appends to the file name itself: "machine.hive" becomes "machine.hive.lock". The hive cannot
  // serve as its own lock, because each write puts a different inode at its path.
  lockFile += ".lock";
  if (DWORD error = lock.Acquire(lockFile, m_options.fileMode, m_options.ownership); error != ERROR_SUCCESS) {
    return static_cast<LONG>(error);
  }
  // Refreshing under the lock picks up what the last writer left, so its changes are not lost.
  if (LONG error = RefreshLocked(); error != ERROR_SUCCESS) return error;

  RegistryKeyNode copy(*m_root);
  bool changed = false;
  if (LONG error = change(copy, changed); error != ERROR_SUCCESS) return error;
  if (!changed) return ERROR_SUCCESS;

  std::vector<BYTE> bytes = SerializeHive(copy);
  int fd = -1;
  if (DWORD error = ReplaceStoredFile(m_file, bytes, m_options.fileMode, &fd); error != ERROR_SUCCESS) {
    return static_cast<LONG>(error);
  }
  m_parsed.Forget();
  m_seedSource.Forget();
  m_root.reset();
  struct stat info {};
  // The state is taken after the replacement, since a rename may update the change time and
  // Matches would then fail.
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return ERROR_SUCCESS;  // written; the next read parses the file again
  }
  m_parsed.Keep(fd, info);
  m_root = std::make_shared<const RegistryKeyNode>(std::move(copy));
  return ERROR_SUCCESS;
}

bool RegistryHiveFile::Writable() const { return CanWriteFolder(m_file.parent_path()); }

std::shared_ptr<RegistryHiveFile> OpenHiveFile(const std::filesystem::path& file, const HiveOptions& options) {
  static std::mutex mutex;
  // Weak pointers let a hive go when its last user does.
  static auto* hives = new std::map<std::filesystem::path, std::weak_ptr<RegistryHiveFile>>();
  std::lock_guard<std::mutex> guard(mutex);
  auto& slot = (*hives)[file];
  // The options count only when the object is made; an existing one keeps its own.
  if (auto existing = slot.lock()) return existing;
  // Drop entries whose hives are gone, so the table does not grow without end.
  for (auto it = hives->begin(); it != hives->end();) {
    it = it->second.expired() && it->first != file ? hives->erase(it) : std::next(it);
  }
  auto hive = std::make_shared<RegistryHiveFile>(file, options);
  (*hives)[file] = hive;
  return hive;
}

}  // namespace platform::registry
