#include "platform/ui/ShellExecute.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/TextConversion.h"
#include "platform/ui/testing/ShellOpener.h"

extern char** environ;

namespace {

using platform::ui::test::ShellRequest;

struct Opener {
  std::mutex lock;
  bool recording = false;
  std::vector<ShellRequest> requests;
};

Opener& TheOpener() {
  static Opener opener;
  return opener;
}

HINSTANCE Answer(INT_PTR value) { return reinterpret_cast<HINSTANCE>(value); }

std::u16string Text(LPCWSTR text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

}  // namespace

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
  (void)owner;
  (void)folder;
  if (file == nullptr || *file == 0) return Answer(2);
  {
    Opener& opener = TheOpener();
    std::lock_guard<std::mutex> guard(opener.lock);
    if (opener.recording) {
      opener.requests.push_back(ShellRequest{Text(verb), Text(file), Text(parameters), show});
      return Answer(42);
    }
  }
  const char* configured = std::getenv(kShellOpenerVariable);
  const std::string program = configured != nullptr && *configured ? configured : "/usr/bin/xdg-open";
  const std::string argument = platform::Utf16ToUtf8(file);
  char* arguments[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) return Answer(31);
  // Reaped in the background: the caller does not wait for the opener.
  std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
  return Answer(42);
}

namespace platform::ui::test {

ShellOpenerRecorder::ShellOpenerRecorder() {
  std::lock_guard<std::mutex> guard(TheOpener().lock);
  TheOpener().recording = true;
  TheOpener().requests.clear();
}

ShellOpenerRecorder::~ShellOpenerRecorder() {
  std::lock_guard<std::mutex> guard(TheOpener().lock);
  TheOpener().recording = false;
  TheOpener().requests.clear();
}

std::vector<ShellRequest> ShellOpenerRecorder::Requests() const {
  std::lock_guard<std::mutex> guard(TheOpener().lock);
  return TheOpener().requests;
}

}  // namespace platform::ui::test
