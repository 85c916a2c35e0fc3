// The process entry on this platform: the arguments become the job tracker's
// command line again (the first four quoted, the fifth bare) and wWinMain
// runs with it and the program's module.
#include <optional>
#include <string>
#include <vector>

#include "jobtracker/Main.h"
#include "jobtracker/startup/TrackerCommandLine.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/Modules.h"
#include "platform/TextConversion.h"

int main(int argc, char** argv) {
  std::vector<std::u16string> arguments;
  for (int n = 1; n < argc; ++n) arguments.push_back(platform::Utf8ToUtf16(argv[n]));
  std::optional<std::u16string> line = jobtracker::BuildTrackerCommandLine(arguments);
  if (!line) {
    Q_TRACE_IN("Wendak::main", DebugMessageCategory::INFO,
               u"An argument holds a double quote and cannot be written into the command line; nothing is done");
    return 0;
  }
  return wWinMain(GetModuleHandleW(nullptr), nullptr, line->data(), 0);
}
