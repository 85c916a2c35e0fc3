#include "faxphonebook/files/SharedBook.h"

#include <sys/vfs.h>

#include <array>
#include <string>

#include "platform/MachineDirectory.h"

namespace {

// File system types (statfs f_type) of network file systems.
constexpr std::array<unsigned long, 8> kNetworkTypes = {
    0x6969,      // NFS
    0x517B,      // SMB
    0xFF534D42,  // CIFS
    0xFE534D42,  // SMB2
    0x5346414F,  // AFS
    0x73757245,  // Coda
    0x01021997,  // 9P
    0x564C,      // NCP
};

}  // namespace

bool IsOnNetworkFileSystem(const CQString& path) {
  if (path.IsEmpty()) return false;
  std::filesystem::path native = platform::NativePath(path.View());
  struct statfs info {};
  // The book itself, or its folder when the file is not there yet.
  if (statfs(native.c_str(), &info) != 0 && statfs(native.parent_path().c_str(), &info) != 0) return false;
  const auto type = static_cast<unsigned long>(info.f_type);
  for (unsigned long network : kNetworkTypes) {
    if (type == network) return true;
  }
  return false;
}

bool IsSharedBook(const CQString& path, bool readOnlyRequest, NetworkFileSystemCheck onNetwork) {
  if (readOnlyRequest) return true;
  if (path.GetLength() >= 2 && path[1] == u':') {
    const WCHAR drive = path[0];
    if ((drive >= u'G' && drive <= u'Z') || (drive >= u'g' && drive <= u'z')) return true;
  }
  if (path.GetLength() >= 2 && path[0] == u'\\' && path[1] == u'\\') return true;
  return onNetwork != nullptr && onNetwork(path);
}
