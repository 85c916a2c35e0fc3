// DriverLoadedContext: tells the utility library that the printer driver is
// loaded in the running process. The first context made in a process marks
// the process as one in which the driver was loaded; the mark stays for the
// life of the process (the context itself may be destroyed at once).
#pragma once

class DriverLoadedContext {
 public:
  DriverLoadedContext();
  ~DriverLoadedContext();
  DriverLoadedContext(const DriverLoadedContext&) = delete;
  DriverLoadedContext& operator=(const DriverLoadedContext&) = delete;

  // Whether a context was ever made in this process.
  static bool WasDriverLoaded();
  // How many contexts were made in this process (diagnostics and tests).
  static unsigned long GetContextsMade();

  // Whether the running process is the print spooler's host rather than an
  // application's. Our spooler runs no plug-in of its own, so this is what
  // the host process declared with SetSpoolerContext (false until then).
  static bool IsSpoolerContext();
  static void SetSpoolerContext(bool fSpooler);
};
