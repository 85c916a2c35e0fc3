// DriverLoadedContext: tells the utility library that the printer driver is
// loaded in the running process, and what kind of process that is. The
// first context made in a process marks the process as one in which the
// driver was loaded; the mark stays for the life of the process (the
// context itself may be destroyed at once).
//
// The kind of process is a setting of the process: the program that hosts
// the driver declares it with SetProcessKind before it loads the driver
// (the driver host declares an application unless told otherwise). Until a
// kind is declared the process counts as an application, the one kind in
// which the driver is loaded without a host saying so.
#pragma once

class DriverLoadedContext {
 public:
  // The processes the driver is loaded in.
  enum class ProcessKind {
    Application,         // a program that prints
    SplWow64,            // the spooler's helper for 32-bit programs
    Spooler,             // the print spooler
    PrintIsolationHost,  // the spooler's isolated driver host
    Other,               // any other process (a service, a tool)
  };

  DriverLoadedContext();
  ~DriverLoadedContext();
  DriverLoadedContext(const DriverLoadedContext&) = delete;
  DriverLoadedContext& operator=(const DriverLoadedContext&) = delete;

  // Whether a context was ever made in this process.
  static bool WasDriverLoaded();
  // How many contexts were made in this process (diagnostics and tests).
  static unsigned long GetContextsMade();

  static ProcessKind GetProcessKind();
  static void SetProcessKind(ProcessKind kind);

  // Whether the running process is the print spooler.
  static bool IsSpoolerContext();
  // Whether it is the spooler's isolated driver host.
  static bool IsPrintIsolationHostContext();
  // Whether it is an application or the spooler's helper for 32-bit ones.
  static bool IsApplicationOrSplWow64Context();
  // The spooler (true) or an application (false).
  static void SetSpoolerContext(bool fSpooler);
};
