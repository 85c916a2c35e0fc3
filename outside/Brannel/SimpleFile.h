// SimpleFile: one file named by its path, written in one call; the bytes
// go to the file as they are.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class SimpleFile {
 public:
  explicit SimpleFile(const CQString& path);

  // Appends the bytes at the end of the file, which must exist (it is never
  // created). True only when every byte was written and the file closed
  // cleanly; false leaves the file with its old bytes and possibly a part
  // of the new ones.
  bool WriteToTheEndOfFile(const BYTE* bytes, DWORD count) const;

  const CQString& GetPath() const { return m_path; }

 private:
  CQString m_path;
};
