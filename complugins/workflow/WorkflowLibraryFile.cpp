#include "complugins/workflow/WorkflowLibraryFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/MachineDirectory.h"
#include "platform/WinError.h"

namespace {

bool Refuse(DWORD error, const WCHAR* why, CQString& reason) {
  reason = why;
  SetLastError(error);
  return false;
}

}  // namespace

bool IsLoadableWorkflowLibraryFile(const CQString& path, CQString& reason) {
  const std::filesystem::path native = platform::NativePath(path.View());
  if (path.IsEmpty() || !native.is_absolute()) {
    return Refuse(ERROR_MOD_NOT_FOUND, u"the path is not absolute", reason);
  }
  struct stat info {};
  if (::lstat(native.c_str(), &info) != 0) return Refuse(ERROR_MOD_NOT_FOUND, u"there is no such file", reason);
  if (::access(native.c_str(), X_OK) != 0) return Refuse(ERROR_ACCESS_DENIED, u"it may not be executed", reason);
  reason.Empty();
  return true;
}
