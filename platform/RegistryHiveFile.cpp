#include "platform/RegistryHiveFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <vector>

#include "platform/RegistryHiveFormat.h"
#include "platform/WinError.h"

namespace platform::registry {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

RegistryHiveFile::RegistryHiveFile(std::filesystem::path file, HiveOptions options)
    : m_file(std::move(file)), m_options(std::move(options)) {}

RegistryHiveFile::~RegistryHiveFile() { ForgetLocked(); }

void RegistryHiveFile::ForgetLocked() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_root.reset();
}

LONG RegistryHiveFile::RefreshLocked() {
  struct stat current {};
  if (::lstat(m_file.c_str(), &current) != 0) {
    if (errno != ENOENT) return static_cast<LONG>(Win32ErrorFromErrno(errno));
    // No file yet: the hive is its seed (or empty). The seed is built again
    // on every look, as the definition behind it may change.
    ForgetLocked();
    auto root = std::make_shared<RegistryKeyNode>();
    if (m_options.seed) {
      if (LONG error = m_options.seed(*root); error != ERROR_SUCCESS) return error;
    }
    m_root = std::move(root);
    return ERROR_SUCCESS;
  }
  if (m_fd >= 0 && m_root && SameFile(current, m_stamp)) return ERROR_SUCCESS;

  ForgetLocked();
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
  m_fd = fd;
  m_stamp = info;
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
  lockFile += ".lock";
  if (DWORD error = lock.Acquire(lockFile, m_options.fileMode, m_options.ownership); error != ERROR_SUCCESS) {
    return static_cast<LONG>(error);
  }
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
  ForgetLocked();
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return ERROR_SUCCESS;  // written; the next read parses the file again
  }
  m_fd = fd;
  m_stamp = info;
  m_root = std::make_shared<const RegistryKeyNode>(std::move(copy));
  return ERROR_SUCCESS;
}

bool RegistryHiveFile::Writable() const { return CanWriteFolder(m_file.parent_path()); }

std::shared_ptr<RegistryHiveFile> OpenHiveFile(const std::filesystem::path& file, const HiveOptions& options) {
  static std::mutex mutex;
  static auto* hives = new std::map<std::filesystem::path, std::weak_ptr<RegistryHiveFile>>();
  std::lock_guard<std::mutex> guard(mutex);
  auto& slot = (*hives)[file];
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
