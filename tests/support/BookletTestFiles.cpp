// Files in memory for the booklet engine.
#include "tests/support/BookletTestFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

MemoryBookletFiles::~MemoryBookletFiles() {
  // Frees what the code under test never released.
  for (void* block : blocks_) std::free(block);
}

// Counts each call, including those that succeed, and fails exactly the one whose number is set,
// counting from 1: with 3, the third call fails and the fourth works again. 0 means no planned
// failure.
bool MemoryBookletFiles::Fails(BookletCall call) {
  const auto index = static_cast<size_t>(call);
  ++calls_[index];
  return failAt_[index] != 0 && calls_[index] == failAt_[index];
}

MemoryBookletFiles::OpenFile* MemoryBookletFiles::Find(HANDLE file) {
  const auto found = open_.find(reinterpret_cast<std::uintptr_t>(file));
  return found == open_.end() ? nullptr : &found->second;
}

// Each open gets a fresh handle with its own position, while the bytes are shared through the
// path.
HANDLE MemoryBookletFiles::Add(const std::u16string& path) {
  const std::uintptr_t id = nextHandle_++;
  open_[id] = OpenFile{path, 0};
  return reinterpret_cast<HANDLE>(id);
}

HANDLE MemoryBookletFiles::OpenInput(LPCWSTR path) {
  // Fails comes first, so an attempt on a missing file is counted too.
  if (Fails(BookletCall::OpenInput) || files.count(path) == 0) return INVALID_HANDLE_VALUE;
  return Add(path);
}

HANDLE MemoryBookletFiles::CreateOutput(LPCWSTR path) {
  if (Fails(BookletCall::CreateOutput)) return INVALID_HANDLE_VALUE;
  // Makes the file if it is new and empties it if it exists.
  files[path].clear();
  return Add(path);
}

bool MemoryBookletFiles::Read(HANDLE file, void* buffer, DWORD size, DWORD& got) {
  got = 0;
  OpenFile* open = Find(file);
  if (Fails(BookletCall::Read) || open == nullptr) return false;
  const std::string& bytes = files[open->path];
  // Ten bytes read from position 8 leave 2. At or past the end it is 0, and Read then returns true
  // with got at 0, which marks the end of the file.
  std::size_t count = open->position < bytes.size() ? bytes.size() - open->position : 0;
  count = std::min<std::size_t>(count, size);
  // Caps a single read, so callers have to cope with getting less than they asked for.
  if (readChunk_ != 0) count = std::min(count, readChunk_);
  // The position may lie past the end after a Seek; the min keeps the pointer inside the string.
  std::memcpy(buffer, bytes.data() + std::min(open->position, bytes.size()), count);
  open->position += count;
  got = static_cast<DWORD>(count);
  return true;
}

bool MemoryBookletFiles::Write(HANDLE file, const void* bytes, DWORD size, DWORD& written) {
  written = 0;
  OpenFile* open = Find(file);
  if (Fails(BookletCall::Write) || open == nullptr) return false;
  std::size_t count = size;
  bool ok = true;
  // The limit counts bytes over all files together. With a limit of 100 and 90 written, a write of
  // 20 stores 10, reports 10 and returns false.
  if (written_ + count > writeLimit_) {
    count = writeLimit_ - written_;
    ok = false;
  }
  // The chosen write stores half, rounded down, without turning the result into a failure, so only
  // written tells the caller.
  if (shortWriteAt_ != 0 && Calls(BookletCall::Write) == shortWriteAt_) count = size / 2;
  std::string& target = files[open->path];
  // Writing past the end fills the gap with zero bytes. The string is grown first, so the replace
  // below overwrites and does not insert.
  if (target.size() < open->position + count) target.resize(open->position + count);
  target.replace(open->position, count, static_cast<const char*>(bytes), count);
  open->position += count;
  written_ += count;
  written = static_cast<DWORD>(count);
  return ok;
}

bool MemoryBookletFiles::Seek(HANDLE file, LONGLONG position) {
  OpenFile* open = Find(file);
  // Only negative positions are refused; one past the end is kept as it is.
  if (Fails(BookletCall::Seek) || open == nullptr || position < 0) return false;
  open->position = static_cast<std::size_t>(position);
  return true;
}

bool MemoryBookletFiles::SeekToEnd(HANDLE file) {
  OpenFile* open = Find(file);
  if (Fails(BookletCall::SeekToEnd) || open == nullptr) return false;
  open->position = files[open->path].size();
  return true;
}

bool MemoryBookletFiles::Tell(HANDLE file, LONGLONG& position) {
  OpenFile* open = Find(file);
  if (Fails(BookletCall::Tell) || open == nullptr) return false;
  position = static_cast<LONGLONG>(open->position);
  return true;
}

void MemoryBookletFiles::Close(HANDLE file) { open_.erase(reinterpret_cast<std::uintptr_t>(file)); }

void* MemoryBookletFiles::Allocate(std::size_t bytes) {
  if (Fails(BookletCall::Allocate)) return nullptr;
  // The block is zeroed and at least one byte long, so null means only failure, even for a request
  // of 0 bytes.
  void* block = std::calloc(1, bytes == 0 ? 1 : bytes);
  if (block != nullptr) blocks_.insert(block);
  return block;
}

void MemoryBookletFiles::Release(void* block) {
  if (block == nullptr) return;
  // Taken off the list before it is freed, or the destructor would free it a second time.
  blocks_.erase(block);
  std::free(block);
}

}  // namespace testsupport
