// Takes a printer's QMutex in a process of its own and holds it, so tests
// can wait for it from another process.
//
//   BrannelMutexHolder <printer name> <use> <hold milliseconds> [exit-without-release]
//
// Prints "held" once it owns the mutex, then holds it for the given time and
// releases it (or, with the fourth argument, ends while still holding it).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "outside/Brannel/QMutex.h"
#include "outside/Brannel/QelvoUtilities.h"
#include "platform/Time.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <printer name> <use> <hold milliseconds> [exit-without-release]\n", argv[0]);
    return 2;
  }
  QMutex mutex(QelvoUtilities::GetUniqueMutexName(CQString(argv[1]), CQString(argv[2])));
  if (!mutex.WaitWithRetry(100, 10000)) {
    std::fprintf(stderr, "could not take the mutex\n");
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  Sleep(static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  if (argc > 4) std::_Exit(0);
  mutex.Release();
  return 0;
}
