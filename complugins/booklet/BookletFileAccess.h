// BookletFileAccess: every file and memory call of the booklet engine goes
// through this interface, so that a test can fail any one open, read,
// seek, write or allocation and watch the engine's answer.
//
// Files are kernel handles of the platform layer (Files.h); a handle that
// cannot be opened is INVALID_HANDLE_VALUE. The engine closes every handle
// it opened and frees every block it allocated, on every road out.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

class BookletFileAccess {
 public:
  virtual ~BookletFileAccess() = default;

  // Opens an existing file for reading, in binary mode.
  virtual HANDLE OpenInput(LPCWSTR path) = 0;
  // Creates the output file anew (an existing file is truncated), for
  // writing, shared for reading, read sequentially.
  virtual HANDLE CreateOutput(LPCWSTR path) = 0;
  // Reads up to `size` bytes into `buffer`; `got` is what was read, 0 at
  // the end of the file. False on a read error.
  virtual bool Read(HANDLE file, void* buffer, DWORD size, DWORD& got) = 0;
  // Writes `size` bytes; `written` is what reached the file. False when
  // the write fails.
  virtual bool Write(HANDLE file, const void* bytes, DWORD size, DWORD& written) = 0;
  // Moves to `position` bytes from the start of the file.
  virtual bool Seek(HANDLE file, LONGLONG position) = 0;
  // Moves to the end of the file.
  virtual bool SeekToEnd(HANDLE file) = 0;
  // The current position.
  virtual bool Tell(HANDLE file, LONGLONG& position) = 0;
  virtual void Close(HANDLE file) = 0;

  // A zero-filled block of `bytes` bytes, or null.
  virtual void* Allocate(std::size_t bytes) = 0;
  // Frees a block from Allocate; null is accepted.
  virtual void Release(void* block) = 0;
};

// The real files and the process heap, through the platform layer.
BookletFileAccess& PlatformBookletFileAccess();
