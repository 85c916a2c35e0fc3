// The booklet engine's files and memory through the platform layer.
#include <cstdlib>

#include "complugins/booklet/BookletFileAccess.h"
#include "platform/Files.h"
#include "platform/HandleTable.h"

namespace {

// Keeps no data of its own, so one instance can serve every job; handles and blocks belong to the
// caller, who must close or release them.
class PlatformFiles final : public BookletFileAccess {
 public:
  HANDLE OpenInput(LPCWSTR path) override {
    // Fails if the file does not exist, giving INVALID_HANDLE_VALUE rather than null; callers must
    // test for that value.
    return CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  HANDLE CreateOutput(LPCWSTR path) override {
    // Any existing content at the path is discarded.
    return CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  }
  bool Read(HANDLE file, void* buffer, DWORD size, DWORD& got) override {
    // At the end of a file the read succeeds with got at 0, so callers must check the count as
    // well as the result.
    got = 0;
    return ReadFile(file, buffer, size, &got, nullptr) != FALSE;
  }
  bool Write(HANDLE file, const void* bytes, DWORD size, DWORD& written) override {
    written = 0;
    return WriteFile(file, bytes, size, &written, nullptr) != FALSE;
  }
  bool Seek(HANDLE file, LONGLONG position) override {
    LARGE_INTEGER distance{};
    distance.QuadPart = position;
    return SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) != FALSE;
  }
  bool SeekToEnd(HANDLE file) override {
    LARGE_INTEGER distance{};
    return SetFilePointerEx(file, distance, nullptr, FILE_END) != FALSE;
  }
  bool Tell(HANDLE file, LONGLONG& position) override {
    LARGE_INTEGER distance{};
    LARGE_INTEGER now{};
    // Moving by 0 from the current position reports the position without changing it.
    if (!SetFilePointerEx(file, distance, &now, FILE_CURRENT)) return false;
    position = now.QuadPart;
    return true;
  }
  void Close(HANDLE file) override { CloseHandle(file); }
  // Zeroed memory is part of the contract: GrowPageTable relies on it for its new entries. Asking
  // for at least 1 byte makes null mean failure only.
  void* Allocate(std::size_t bytes) override { return std::calloc(1, bytes == 0 ? 1 : bytes); }
  void Release(void* block) override { std::free(block); }
};

}  // namespace

BookletFileAccess& PlatformBookletFileAccess() {
  static PlatformFiles files;
  return files;
}
