/*
 * Lists a folder by wildcard pattern from a snapshot. FindFirstFileW splits the path into folder
 * and pattern, reads the whole folder, keeps the names Matches accepts, fills one record for each
 * through Describe and sorts them. The records then live in a FindObject behind the handle, whose
 * cursor FindNextFileW advances, so later changes in the folder do not show up in a running
 * search.
 */
#include "platform/AsciiText.h"
#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/HandleTable.h"
#include "platform/PathArguments.h"
#include "platform/TextConversion.h"
#include "platform/Time.h"

namespace {

using platform::ascii::ToUpper;

// Compares without letter case; "?" takes exactly one UTF-16 unit. On a mismatch the last "*"
// swallows one more unit and matching restarts behind it. For "*ab" against "aab", "b" fails on
// the second "a", so the star takes the first "a" and "ab" then fits the rest.
bool Matches(std::u16string_view pattern, std::u16string_view name) {
  // Iterative wildcard match with one backtracking point for the last "*".
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t starAt = std::u16string_view::npos;
  std::size_t resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == u'?' || ToUpper(pattern[p]) == ToUpper(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == u'*') {
      starAt = p++;
      resumeAt = n;
    } else if (starAt != std::u16string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

bool IsWildcard(std::u16string_view text) { return text.find_first_of(u"*?") != std::u16string_view::npos; }

// The name must be shorter than MAX_PATH, because it is copied with its zero into a fixed array;
// FindFirstFileW filters longer ones out beforehand. The creation time field carries st_ctim, the
// time of the last status change. Folders keep a size of 0.
WIN32_FIND_DATAW Describe(const std::u16string& name, const struct stat& info) {
  WIN32_FIND_DATAW data{};
  if (S_ISDIR(info.st_mode)) {
    data.dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data.dwFileAttributes = (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    // The 64-bit size is split into halves: 5368709120 bytes (5 GiB) give a high part of 1 and a
    // low part of 1073741824.
    data.nFileSizeHigh = static_cast<DWORD>(static_cast<ULONGLONG>(info.st_size) >> 32);
    data.nFileSizeLow = static_cast<DWORD>(static_cast<ULONGLONG>(info.st_size) & 0xFFFFFFFFu);
  }
  data.ftCreationTime = platform::FileTimeFromUnix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
  data.ftLastAccessTime = platform::FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
  data.ftLastWriteTime = platform::FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  std::copy(name.begin(), name.end(), data.cFileName);
  data.cFileName[name.size()] = 0;
  return data;
}

class FindObject final : public platform::KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAW> entries) : m_entries(std::move(entries)) {}
  const char* KindName() const override { return "find"; }

  // Leaves *data untouched once the entries are used up.
  bool Next(WIN32_FIND_DATAW* data) {
    if (m_next >= m_entries.size()) return false;
    *data = m_entries[m_next++];
    return true;
  }

 private:
  std::vector<WIN32_FIND_DATAW> m_entries;
  std::size_t m_next = 0;
};

}  // namespace

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData) {
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::filesystem::path path;
  if (!platform::ToNativePath(fileName, path)) return INVALID_HANDLE_VALUE;
  std::u16string pattern = platform::Utf8ToUtf16(path.filename().string());
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // The pattern is empty when the path ends in a slash. Wildcards count only in the last
  // component, so one in the folder part is refused here instead of being looked up as a literal
  // name.
  if (pattern.empty() || IsWildcard(platform::Utf8ToUtf16(folder.string()))) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  // Taken literally, "*.*" would demand a dot and miss names such as "README".
  if (pattern == u"*.*") pattern.assign(1, u'*');

  std::vector<WIN32_FIND_DATAW> entries;
  DIR* directory = ::opendir(folder.c_str());
  if (!directory) {
    if (errno == ENOENT || errno == ENOTDIR) {
      SetLastError(ERROR_PATH_NOT_FOUND);
    } else {
      platform::SetLastErrorFromErrno();
    }
    return INVALID_HANDLE_VALUE;
  }
  while (struct dirent* entry = ::readdir(directory)) {
    const std::u16string name = platform::Utf8ToUtf16(entry->d_name);
    if (name.size() >= MAX_PATH || !Matches(pattern, name)) continue;
    struct stat info {};
    // stat follows links, so a link is listed with the type, size and times of its target.
    if (::stat((folder / entry->d_name).c_str(), &info) != 0) continue;  // vanished, or a dangling link
    entries.push_back(Describe(name, info));
  }
  ::closedir(directory);
  if (entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // The terminating zero ends the comparison: a shorter name sorts before a longer one that begins
  // with it, and equal names answer false, as std::sort requires.
  std::sort(entries.begin(), entries.end(), [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b) {
    for (std::size_t i = 0;; ++i) {
      const char16_t x = ToUpper(a.cFileName[i]);
      const char16_t y = ToUpper(b.cFileName[i]);
      if (x != y) return x < y;
      if (x == 0) return false;
    }
  });
  auto object = std::make_shared<FindObject>(std::move(entries));
  // The first entry is taken before the object is moved into the handle table. It exists, since an
  // empty result has already returned, and FindNextFileW will go on with the second.
  object->Next(findData);
  HANDLE handle = platform::InsertHandle(std::move(object));
  // InsertHandle reports failure as null, whereas callers of this function test for
  // INVALID_HANDLE_VALUE.
  return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData) {
  auto object = platform::LookupHandleAs<FindObject>(findFile);
  if (!object) return FALSE;
  if (!findData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!object->Next(findData)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE findFile) { return platform::RemoveHandleOf<FindObject>(findFile) ? TRUE : FALSE; }
