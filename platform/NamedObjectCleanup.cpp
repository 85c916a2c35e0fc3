/*
 * Deletes a named object's file when the owner, mode and type check refuses it, and leaves a
 * usable one in place.
 */
#include <sys/stat.h>
#include <unistd.h>

#include "platform/NamedObjects.h"
#include "platform/SharedObjectFile.h"
#include "platform/WinError.h"

namespace platform {

bool RemoveForeignNamedObject(NamedObjectKind kind, std::u16string_view name) {
  const std::string path = SharedObjectFile::PathFor(kind, name);
  if (path.empty()) return false;
  struct stat info {};
  // lstat judges a symbolic link itself, not its target, just as unlink removes the link.
  if (::lstat(path.c_str(), &info) != 0) return false;
  if (SharedObjectFile::IsUsableFile(info)) return false;
  if (::unlink(path.c_str()) != 0) {
    SetLastErrorFromErrno();
    return false;
  }
  return true;
}

}  // namespace platform
