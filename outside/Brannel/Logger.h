// Logger: the optional log files of one area of the driver ("LDAP"), which
// record decisions taken for a job in words a support engineer can read.
//
// An area logs only while its switch is on: the DWORD value named by the
// area under HKEY_LOCAL_MACHINE "Software\Qelvo\Logging" (root 3 of
// RegistryKey, key SWITCH_KEY), non-zero meaning on; an absent value is off.
// The switch is the machine's, set by an administrator.
//
// The file lives in the running user's private folder of the machine
// directory (users/<uid>/logs, mode 0700), whoever's job is logged, and is
// created readable by its owner only: logs carry user names. OpenFile takes
// a bare file name; a name that holds a path separator, is "." or "..", or
// is empty is refused, so no caller's text can place the file elsewhere. A
// symbolic link in its place is refused too. The file is appended to;
// OpenFile first writes the header as a line of its own.
//
// Failures are silent: a file that cannot be opened or written leaves the
// logger closed and the caller's work untouched. Messages are UTF-8.
#pragma once

#include "outside/Brannel/CQString.h"

class Logger {
 public:
  static constexpr const WCHAR* SWITCH_KEY = u"Logging";

  Logger() = default;
  ~Logger();
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;

  // Whether the area's switch is on.
  bool IsLoggingEnabledW(const CQString& area) const;
  // Opens (creating or appending to) the file of that name in the user's
  // log folder and writes the header line; true when the file is open. A
  // file open before is closed first.
  bool OpenFile(const CQString& fileName, const CQString& header);
  bool IsFileOpen() const { return m_descriptor >= 0; }
  // The open file's path in Windows form; empty when none is open.
  const CQString& GetFilePath() const { return m_path; }

  // Appends the formatted message as it is (messages carry their own line
  // ends); nothing when no file is open. The format is the code's own.
  template <typename... Args>
  void LogMessage(brannel::FormatText format, const Args&... args) {
    if (!IsFileOpen()) return;
    CQString text;
    if (text.Format(format, args...)) Write(text);
  }

  // The user's log folder, Windows form (created when missing).
  static CQString GetLogFolder();

 private:
  void Write(const CQString& text);
  void Close();

  int m_descriptor = -1;
  CQString m_path;
};
