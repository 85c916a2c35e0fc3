// A second process for the named-object tests. It inherits the test's
// machine directory and does one thing with a named object:
//
//   hold-mutex <mutex> <ready-event>     take the mutex, set the event, wait to be killed
//   take-mutex <mutex>                   wait up to 5 s; prints "object", "abandoned" or "timeout"
//   create-event <event> <ready-event>   create the event, set the ready event, wait to be killed
//   set-event <event>                    open the event and set it
//   wait-event <event> <milliseconds>    open the event and wait; exit 0 when signalled, 1 on time-out
//   write-section <section> <text> <done-event>
//                                        open the section, write the text at its start, set the event
//   read-section <section>               open the section and print the text at its start
//
// Exit code 2 means the object could not be opened; 3 a bad command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Events.h"
#include "platform/Mutexes.h"
#include "platform/Sections.h"
#include "platform/TextConversion.h"
#include "platform/Time.h"
#include "platform/Waits.h"

namespace {

std::u16string Wide(const char* text) { return platform::Utf8ToUtf16(text); }

bool SetNamedEvent(const char* name) {
  HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, Wide(name).c_str());
  if (!event) return false;
  SetEvent(event);
  CloseHandle(event);
  return true;
}

[[noreturn]] void WaitToBeKilled() {
  for (;;) Sleep(INFINITE);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 3;
  const std::string command = argv[1];
  const std::u16string name = Wide(argv[2]);

  if (command == "hold-mutex" && argc == 4) {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex || WaitForSingleObject(mutex, 5000) > WAIT_ABANDONED) return 2;
    if (!SetNamedEvent(argv[3])) return 2;
    WaitToBeKilled();
  }
  if (command == "take-mutex") {
    HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (!mutex) return 2;
    const DWORD result = WaitForSingleObject(mutex, 5000);
    std::puts(result == WAIT_OBJECT_0 ? "object" : result == WAIT_ABANDONED ? "abandoned" : "timeout");
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
  }
  if (command == "create-event" && argc == 4) {
    if (!CreateEventW(nullptr, TRUE, FALSE, name.c_str())) return 2;
    if (!SetNamedEvent(argv[3])) return 2;
    WaitToBeKilled();
  }
  if (command == "set-event") return SetNamedEvent(argv[2]) ? 0 : 2;
  if (command == "wait-event" && argc == 4) {
    HANDLE event = OpenEventW(SYNCHRONIZE, FALSE, name.c_str());
    if (!event) return 2;
    const DWORD result = WaitForSingleObject(event, static_cast<DWORD>(std::stoul(argv[3])));
    CloseHandle(event);
    return result == WAIT_OBJECT_0 ? 0 : 1;
  }
  if (command == "write-section" && argc == 5) {
    HANDLE section = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
    if (!section) return 2;
    auto* view = static_cast<char*>(MapViewOfFile(section, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!view) return 2;
    std::strcpy(view, argv[3]);
    UnmapViewOfFile(view);
    CloseHandle(section);
    return SetNamedEvent(argv[4]) ? 0 : 2;
  }
  if (command == "read-section") {
    HANDLE section = OpenFileMappingW(FILE_MAP_READ, FALSE, name.c_str());
    if (!section) return 2;
    const auto* view = static_cast<const char*>(MapViewOfFile(section, FILE_MAP_READ, 0, 0, 0));
    if (!view) return 2;
    std::fputs(view, stdout);
    UnmapViewOfFile(view);
    CloseHandle(section);
    return 0;
  }
  return 3;
}
