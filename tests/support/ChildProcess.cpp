/*
 * Starts a program with posix_spawn, sends its standard output and error to two temporary files,
 * and follows it by polling waitpid. Running() is where the end is noticed during polling: it
 * reaps the process and keeps the status that Wait() decodes. Wait() and WaitForOutput() both poll
 * through it. Once the process is reaped, m_finished stops further signals and waits. The files
 * live as long as the object, so output must be read before it is destroyed.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

extern char** environ;

namespace testsupport {

std::filesystem::path BuildBinDirectory() { return std::filesystem::path(TEST_BUILD_BIN_DIR); }

std::filesystem::path ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    // An empty PATH entry is skipped rather than taken as the current folder.
    if (folder.empty()) continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

namespace {

std::filesystem::path TempOutputFile(const char* tag) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string("child-") + tag + "-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  // mkstemp replaces the X's in place, which is why the pattern is copied to a writable buffer,
  // and it creates the file, so the child can later open it without O_CREAT.
  int fd = ::mkstemp(buffer.data());
  if (fd < 0) throw std::runtime_error("mkstemp failed");
  ::close(fd);
  return buffer.data();
}

// Whether one of the "NAME=value" entries sets the variable of the entry.
bool NamedIn(const std::string& entry, const std::vector<std::string>& entries) {
  const std::size_t equals = entry.find('=');
  if (equals == std::string::npos) return false;
  // The equals sign stays in the name, so "PATH=" matches "PATH=/bin" but not "PATHEXT=x".
  const std::string name = entry.substr(0, equals + 1);
  for (const std::string& other : entries) {
    if (other.compare(0, name.size(), name) == 0) return true;
  }
  return false;
}

}  // namespace

ChildProcess::ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& extraEnvironment)
    : m_outputFile(TempOutputFile("out")), m_errorFile(TempOutputFile("err")) {
  std::vector<std::string> argvText;
  argvText.push_back(program.string());
  argvText.insert(argvText.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers refer into argvText, which must not grow or change after this loop until the
  // spawn is done.
  for (auto& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> envText;
  for (char** e = environ; *e; ++e) {
    // Inherited entries that the caller overrides are left out, so the child doesn't see the same
    // variable twice.
    if (!NamedIn(*e, extraEnvironment)) envText.emplace_back(*e);
  }
  envText.insert(envText.end(), extraEnvironment.begin(), extraEnvironment.end());
  std::vector<char*> envp;
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors 1 and 2 are opened in the child only; this process keeps its own output.
  posix_spawn_file_actions_addopen(&actions, 1, m_outputFile.c_str(), O_WRONLY | O_TRUNC, 0);
  posix_spawn_file_actions_addopen(&actions, 2, m_errorFile.c_str(), O_WRONLY | O_TRUNC, 0);
  // Takes the program's path as given, without a PATH search; ProgramOnPath does that beforehand
  // when needed.
  int rc = ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + program.string());
}

ChildProcess::~ChildProcess() {
  if (!m_finished && m_pid > 0) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &m_status, 0);
  }
  std::error_code ignored;
  std::filesystem::remove(m_outputFile, ignored);
  std::filesystem::remove(m_errorFile, ignored);
}

int ChildProcess::Wait(std::chrono::milliseconds timeout) {
  // A timeout leaves the child running, so the caller may wait again or kill it.
  if (!WaitUntil([this] { return !Running(); }, timeout)) return -1;
  if (WIFEXITED(m_status)) return WEXITSTATUS(m_status);
  // A child killed by SIGKILL (9) answers 137.
  if (WIFSIGNALED(m_status)) return 128 + WTERMSIG(m_status);
  return -1;
}

void ChildProcess::Kill(int signal) {
  // After the reaping the system may give the process id to another process, so no signal is sent
  // then.
  if (!m_finished && m_pid > 0) ::kill(m_pid, signal);
}

bool ChildProcess::WaitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
  auto seen = [&] { return Output().find(text) != std::string::npos; };
  WaitUntil([&] { return seen() || !Running(); }, timeout, std::chrono::milliseconds(10));
  // Looks once more, because the child may have written the text and ended between the last look
  // at the file and the check that it runs.
  return seen();
}

bool ChildProcess::Running() {
  if (m_finished) return false;
  // WNOHANG returns 0 at once while the child runs; its process id comes back just once, when it
  // is reaped.
  pid_t done = ::waitpid(m_pid, &m_status, WNOHANG);
  if (done == m_pid) m_finished = true;
  return !m_finished;
}

std::string ChildProcess::Output() const { return ReadWholeFile(m_outputFile); }
std::string ChildProcess::Errors() const { return ReadWholeFile(m_errorFile); }

int RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               std::chrono::milliseconds timeout) {
  // On a timeout the answer is -1, and the destructor kills the child on return.
  ChildProcess child(program, arguments);
  return child.Wait(timeout);
}

}  // namespace testsupport
