/*
 * Packs one telemetry event into four text arguments and starts the helper program with them,
 * without waiting for it. LaunchTelemetryHelperExe first collects helpers that have ended, then
 * builds the arguments, finds and checks the program, and spawns it. The process id of a started
 * helper goes into a list shared by the whole process and guarded by its own lock, from which a
 * later launch reaps it. Every refusal is traced and answered with false.
 */
#include "outside/Brannel/TelemetryUtil4Driver.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/TextConversion.h"

// The helper is given the caller's whole environment.
extern char** environ;

namespace {

constexpr const char* kMethod = "TelemetryUtil4Driver::LaunchTelemetryHelperExe";

bool HoldsSeparator(std::u16string_view text) { return text.find_first_of(u";|") != std::u16string_view::npos; }

std::u16string NumberText(double value) {
  char buffer[64];
  // For example 3.0 becomes "3" and 0.5 becomes "0.5". The shortest form of a double stays far
  // below 64 characters, so the result needs no check for a full buffer.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return platform::Utf8ToUtf16(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void TraceLeftOut(std::u16string_view key) {
  Q_TRACE_IN("TelemetryUtil4Driver::BuildHelperArguments", DebugMessageCategory::INFO,
             u"Property %s left out: its key or value holds ';' or '|'", std::u16string(key));
}

// Helpers started earlier that have ended are collected here, so the calling
// process keeps no zombies; nothing ever blocks on a helper still running.
class StartedHelpers {
 public:
  void Add(pid_t pid) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_running.push_back(pid);
  }
  void ReapEnded() {
    std::lock_guard<std::mutex> guard(m_lock);
    // With WNOHANG waitpid answers 0 for a helper still running, which stays in the list. Its own
    // pid means it has ended and is now collected. A negative answer, such as for a child already
    // collected elsewhere in the process, drops the entry too, since it could never be reaped
    // later.
    std::erase_if(m_running, [](pid_t pid) {
      int status = 0;
      const pid_t result = ::waitpid(pid, &status, WNOHANG);
      return result == pid || result < 0;
    });
  }

 private:
  std::mutex m_lock;
  std::vector<pid_t> m_running;
};

StartedHelpers& GetStartedHelpers() {
  static auto* helpers = new StartedHelpers();  // never destroyed: used until the process ends
  return *helpers;
}

std::filesystem::path ThisLibraryFolder() {
  Dl_info info{};
  // dladdr finds the module that holds this very function, so the folder is that of the library
  // and not of the program that loaded it.
  if (::dladdr(reinterpret_cast<const void*>(&ThisLibraryFolder), &info) == 0 || !info.dli_fname) return {};
  std::error_code error;
  // Links are resolved, so the helper is looked for beside the real library file.
  std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
  if (error) return {};
  return library.parent_path();
}

}  // namespace

std::vector<std::u16string> TelemetryUtil4Driver::BuildHelperArguments(const CQString& eventText,
                                                                       const TelemetryStringProperties& strings,
                                                                       const TelemetryNumericProperties& numbers) {
  // An empty vector stands for refusal only: an event without properties still gives four
  // arguments, the last two being empty texts.
  if (eventText.Find(u'"') >= 0) return {};
  std::u16string stringList;
  for (const auto& [key, value] : strings) {
    if (HoldsSeparator(key) || HoldsSeparator(value)) {
      TraceLeftOut(key);
      continue;
    }
    // The properties a=1 and b=2 give "a|1;b|2;", in the key order of the map.
    stringList.append(key).append(u"|").append(value).append(u";");
  }
  std::u16string numberList;
  for (const auto& [key, value] : numbers) {
    if (HoldsSeparator(key)) {
      TraceLeftOut(key);
      continue;
    }
    numberList.append(key).append(u"|").append(NumberText(value)).append(u";");
  }
  return {std::u16string(eventText.View()), platform::Utf8ToUtf16(std::to_string(::getpid())), stringList,
          numberList};
}

std::string TelemetryUtil4Driver::GetHelperPath() {
  if (const char* configured = std::getenv(HELPER_VARIABLE); configured && *configured) {
    const std::filesystem::path path(configured);
    // A relative setting answers empty and does not fall back to the default. The path is
    // normalised as text alone: "/opt/x/../h" becomes "/opt/h" without a look at the disk.
    return path.is_absolute() ? path.lexically_normal().string() : std::string();
  }
  const std::filesystem::path folder = ThisLibraryFolder();
  return folder.empty() ? std::string() : (folder / "Tunvik").string();
}

bool TelemetryUtil4Driver::LaunchTelemetryHelperExe(HANDLE /*hPrinter*/, const CQString& eventText,
                                                    const TelemetryStringProperties& strings,
                                                    const TelemetryNumericProperties& numbers) {
  GetStartedHelpers().ReapEnded();
  const std::vector<std::u16string> arguments = BuildHelperArguments(eventText, strings, numbers);
  if (arguments.empty()) {
    Q_TRACE_IN(kMethod, DebugMessageCategory::INFO, u"The event descriptor holds a double quote; not launched");
    return false;
  }
  const std::string program = GetHelperPath();
  struct stat info {};
  // stat follows links, so a link to an executable regular file is accepted.
  if (program.empty() || ::stat(program.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      ::access(program.c_str(), X_OK) != 0) {
    Q_TRACE_IN(kMethod, DebugMessageCategory::INFO,
               u"The telemetry helper is not an executable file at an absolute path (%s)", program);
    return false;
  }

  std::vector<std::string> texts;
  texts.push_back(program);
  for (const auto& argument : arguments) texts.push_back(platform::Utf16ToUtf8(argument));
  std::vector<char*> argv;
  // The pointers lead into the strings of texts, so they are taken only once texts is complete; a
  // later push_back could move the strings and leave argv dangling.
  for (auto& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  // As a Windows process started without handle inheritance, the helper
  // gets none of the caller's descriptors but the standard three.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  // posix_spawn returns the error number itself, which is why rc and not errno is traced.
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    Q_TRACE_IN(kMethod, DebugMessageCategory::INFO, u"The telemetry helper could not be started: errno %d", rc);
    return false;
  }
  GetStartedHelpers().Add(pid);
  Q_TRACE_IN(kMethod, DebugMessageCategory::INFO, u"Telemetry helper started with %d string and %d numeric properties",
             static_cast<int>(strings.size()), static_cast<int>(numbers.size()));
  return true;
}
