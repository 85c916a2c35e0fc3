// Reads one of the job tracker's per-user values in a process of its own, as
// a second instance of the tracker would.
//
//   TrackerStorePeer <value name> [uid]
//
// With a uid (the caller must be root) the process first becomes that user.
// Prints the value of "PrinterDriver" / "JobTracker" / <value name> as a
// number, "absent" when the user has none, or "unreadable" when the user's
// store cannot be read at all.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "outside/Brannel/User.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <value name> [uid]\n", argv[0]);
    return 2;
  }
  if (argc > 2) {
    const auto uid = static_cast<uid_t>(std::strtoul(argv[2], nullptr, 10));
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) {
      std::fprintf(stderr, "cannot become user %u\n", static_cast<unsigned>(uid));
      return 3;
    }
  }
  try {
    const User user(u"PrinterDriver");
    constexpr LONG kAbsent = -1;
    const LONG value = user.GetUserDataLongFromRegistry(u"JobTracker", CQString(argv[1]), kAbsent, true);
    if (value == kAbsent) {
      std::printf("absent\n");
    } else {
      std::printf("%ld\n", static_cast<long>(value));
    }
  } catch (const std::exception&) {
    std::printf("unreadable\n");
  }
  return 0;
}
