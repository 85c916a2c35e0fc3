// Files in memory for the booklet engine (its BookletFileAccess), with
// faults on demand: any one open, read, seek, tell, write or allocation can
// be made to fail, writes can stop at a disk-full mark, and reads can be cut
// short so that every block boundary falls somewhere else. Open handles and
// blocks still allocated are counted, so a test can see that every road out
// of the engine closed and released what it took.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "complugins/booklet/BookletFileAccess.h"

namespace testsupport {

enum class BookletCall { OpenInput, CreateOutput, Read, Write, Seek, SeekToEnd, Tell, Allocate, Count };

class MemoryBookletFiles final : public BookletFileAccess {
 public:
  MemoryBookletFiles() = default;
  ~MemoryBookletFiles() override;
  MemoryBookletFiles(const MemoryBookletFiles&) = delete;
  MemoryBookletFiles& operator=(const MemoryBookletFiles&) = delete;

  // The files by path; a test puts its input here and reads the output.
  std::map<std::u16string, std::string> files;

  // The `nth` call (from 1) of the kind fails; 0 fails none.
  void FailCall(BookletCall call, unsigned nth) { failAt_[static_cast<size_t>(call)] = nth; }
  // Calls of the kind so far.
  unsigned Calls(BookletCall call) const { return calls_[static_cast<size_t>(call)]; }
  // Writes stop once the output files hold this many bytes in all: the
  // write that crosses the mark writes what fits and fails.
  void LimitWrittenBytes(std::size_t bytes) { writeLimit_ = bytes; }
  // The `nth` write reports success with fewer bytes written than asked.
  void ShortWriteAt(unsigned nth) { shortWriteAt_ = nth; }
  // Each read hands out at most this many bytes (0: as many as asked).
  void LimitReadBytes(std::size_t bytes) { readChunk_ = bytes; }

  std::size_t OpenHandles() const { return open_.size(); }
  std::size_t LiveBlocks() const { return blocks_.size(); }

  HANDLE OpenInput(LPCWSTR path) override;
  HANDLE CreateOutput(LPCWSTR path) override;
  bool Read(HANDLE file, void* buffer, DWORD size, DWORD& got) override;
  bool Write(HANDLE file, const void* bytes, DWORD size, DWORD& written) override;
  bool Seek(HANDLE file, LONGLONG position) override;
  bool SeekToEnd(HANDLE file) override;
  bool Tell(HANDLE file, LONGLONG& position) override;
  void Close(HANDLE file) override;
  void* Allocate(std::size_t bytes) override;
  void Release(void* block) override;

 private:
  struct OpenFile {
    std::u16string path;
    std::size_t position = 0;
  };
  // Counts the call and answers whether it is the one to fail.
  bool Fails(BookletCall call);
  OpenFile* Find(HANDLE file);
  HANDLE Add(const std::u16string& path);

  std::array<unsigned, static_cast<size_t>(BookletCall::Count)> calls_{};
  std::array<unsigned, static_cast<size_t>(BookletCall::Count)> failAt_{};
  std::size_t writeLimit_ = static_cast<std::size_t>(-1);
  std::size_t written_ = 0;
  unsigned shortWriteAt_ = 0;
  std::size_t readChunk_ = 0;
  std::map<std::uintptr_t, OpenFile> open_;
  std::uintptr_t nextHandle_ = 0x100;
  std::set<void*> blocks_;
};

}  // namespace testsupport
