// The trace file: one line per report, appended with a single write so that
// lines of several threads and processes do not mix. The file is created
// readable by its owner only, since traces may carry user and job names.
#pragma once

#include <mutex>
#include <string>

#include "outside/Brannel/CQString.h"

class TraceFile {
 public:
  TraceFile() = default;
  ~TraceFile();
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Appends the line (a time stamp, the process and thread ids and the text)
  // to the file of that name; an empty name writes nothing. Failures to open
  // or write are silent: tracing never disturbs the caller.
  void WriteLine(const CQString& fileName, const CQString& text);

 private:
  std::mutex m_lock;
  std::string m_openName;
  int m_descriptor = -1;
};
