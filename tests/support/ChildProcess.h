// Runs a built program as a separate process, for tests that need real
// processes (named objects between processes, a holder that is killed, the
// telemetry helper's bursts).
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// The folder that holds the built programs and modules.
std::filesystem::path BuildBinDirectory();

// The program of that name in a folder of PATH (e.g. "gs", "psbook"); empty
// when there is none.
std::filesystem::path ProgramOnPath(const std::string& name);

class ChildProcess {
 public:
  // Starts the program with the given arguments (argv[0] is the program)
  // and this process's environment, in which each "NAME=value" of
  // extraEnvironment replaces a variable of that name. Its standard output
  // and error go to files that Output() and Errors() read.
  ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& extraEnvironment = {});
  ~ChildProcess();  // kills the process when it is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The process id.
  pid_t Pid() const { return m_pid; }

  // Waits for the end; answers the exit code, 128 + signal for a signal,
  // or -1 when the timeout passed first.
  int Wait(std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Waits until the standard output holds the text; false when the process
  // ended or the timeout passed first.
  bool WaitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Sends the signal (SIGKILL by default) unless the process has ended.
  void Kill(int signal = 9);
  // Whether the process still runs (an ended one is reaped).
  bool Running();

  // What the process wrote to its standard output and error so far.
  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t m_pid = -1;
  int m_status = -1;
  bool m_finished = false;
  std::filesystem::path m_outputFile;
  std::filesystem::path m_errorFile;
};

// Runs a program to its end and answers its exit code.
int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               std::chrono::milliseconds timeout = std::chrono::seconds(60));

}  // namespace testsupport
