// One hive kept in one file, shared by every process that uses it.
//
// Reads take no lock: the file is only ever replaced whole (rename), so a
// reader sees one complete version. Each read checks whether the file on
// disk is still the one it parsed last (same device and inode, which cannot
// be reused while this object keeps the parsed file open, same size,
// modification and change time) and parses and checks it again when not, so a change made by
// another process is seen by the next call. A hive without a file yet is
// its seed, made again in the same way only when the file it is made from
// changes.
//
// Writes run under an exclusive lock file ("<hive>.lock"): the hive is read
// afresh, changed in a copy and written back whole. A hive that cannot be
// parsed is reported as ERROR_REGISTRY_CORRUPT to readers and writers alike
// and is never written over.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/RegistryFileStore.h"
#include "platform/RegistryTree.h"

namespace platform::registry {

struct HiveOptions {
  mode_t fileMode = 0644;
  FileOwnership ownership = FileOwnership::Any;
  bool folderSharedByUsers = false;
  // Fills the tree of a hive whose file does not exist yet (no file means an
  // empty hive when not given) from the file seedFile.
  std::function<LONG(RegistryKeyNode& root)> seed;
  std::filesystem::path seedFile;
};

// A file kept open beside what was read from it: while it is open its inode
// cannot be reused, so the same device, inode, size, modification time and
// change time (which any change of owner or mode sets too) at its path mean
// the same file, as it was read and checked.
class KeptFile {
 public:
  KeptFile() = default;
  ~KeptFile() { Forget(); }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

  // Takes over the open descriptor of the file as it was read.
  void Keep(int fd, const struct stat& info);
  void Forget();
  // Whether a file is kept and `now` (the path's lstat) is still that file.
  bool Matches(const struct stat& now) const;
  bool Held() const { return m_fd >= 0; }

 private:
  int m_fd = -1;
  struct stat m_info {};
};

class RegistryHiveFile {
 public:
  RegistryHiveFile(std::filesystem::path file, HiveOptions options);
  ~RegistryHiveFile();
  RegistryHiveFile(const RegistryHiveFile&) = delete;
  RegistryHiveFile& operator=(const RegistryHiveFile&) = delete;

  const std::filesystem::path& File() const { return m_file; }

  // The hive as it stands on disk now; the tree is never changed afterwards.
  LONG Snapshot(std::shared_ptr<const RegistryKeyNode>& root);

  // Changes the hive: `change` works on a copy and sets `changed` when the
  // copy must be written. Nothing is written when it answers an error.
  LONG Modify(const std::function<LONG(RegistryKeyNode& root, bool& changed)>& change);

  // Whether the calling user may write this hive.
  bool Writable() const;

 private:
  LONG RefreshLocked();
  LONG SeedLocked();

  std::filesystem::path m_file;
  HiveOptions m_options;
  std::mutex m_mutex;
  KeptFile m_parsed;      // the hive file that m_root was parsed from
  KeptFile m_seedSource;  // the file that m_root was seeded from
  std::shared_ptr<const RegistryKeyNode> m_root;
};

// The process-wide object for a hive file: every handle to the same file
// shares one, for as long as any of them holds it.
std::shared_ptr<RegistryHiveFile> OpenHiveFile(const std::filesystem::path& file, const HiveOptions& options);

}  // namespace platform::registry
