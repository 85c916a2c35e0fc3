/*
 * Hands a request to open a file or address to the installed opener or, when there is none, starts
 * a program for it. ShellExecuteW checks the verb and the target, then calls a copy of the opener.
 * ScopedShellOpener swaps the shared opener in its constructor and back in its destructor, so
 * nested objects have to end in reverse order.
 */
#include "platform/ui/ShellExecute.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/TextConversion.h"

extern char** environ;

namespace {

std::mutex g_lock;
platform::ui::ShellOpener& InstalledOpener() {
  static auto* opener = new platform::ui::ShellOpener();
  return *opener;
}

// Starts the opening program with the target as its one argument (no
// shell). The program is not waited for; children that have ended are
// collected at the next request.
bool RunOpenProgram(const std::u16string& target) {
  const char* configured = std::getenv(platform::ui::kShellOpenProgramVariable);
  // A variable that is set but empty counts as unset. posix_spawn does not search PATH, so the
  // setting has to be the program's path.
  const std::string program = configured != nullptr && *configured != '\0' ? configured : "/usr/bin/xdg-open";
  const std::string argument = platform::Utf16ToUtf8(target);
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  while (waitpid(-1, nullptr, WNOHANG) > 0) {
  }
  return true;
}

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR, int) {
  if (verb != nullptr && std::u16string_view(verb) != u"open" && std::u16string_view(verb).size() != 0) {
    return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
  }
  if (file == nullptr || *file == u'\0') return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
  // Copied under the lock and called after it is released, so an opener may itself call
  // ShellExecuteW or install another opener without blocking on g_lock.
  platform::ui::ShellOpener opener;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    opener = InstalledOpener();
  }
  const std::u16string target(file);
  const bool taken = opener ? opener(target) : RunOpenProgram(target);
  return reinterpret_cast<HINSTANCE>(taken ? 42 : SE_ERR_ACCESSDENIED);
}

namespace platform::ui {

ScopedShellOpener::ScopedShellOpener(ShellOpener opener) {
  std::lock_guard<std::mutex> guard(g_lock);
  m_previous = std::move(InstalledOpener());
  InstalledOpener() = std::move(opener);
}

ScopedShellOpener::~ScopedShellOpener() {
  std::lock_guard<std::mutex> guard(g_lock);
  InstalledOpener() = std::move(m_previous);
}

}  // namespace platform::ui
