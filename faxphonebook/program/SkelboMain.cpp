// Skelbo, the fax phonebook utility: reads its command line, loads its
// texts and runs its main window.
#include <string>
#include <vector>

#include "faxphonebook/app/SkelboCommandLine.h"
#include "faxphonebook/app/SkelboProgram.h"
#include "platform/Modules.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const SkelboCommandLine commandLine = SkelboCommandLine::Parse(arguments);
  LoadSkelboTexts(commandLine.printerName);
  return RunSkelbo(GetModuleHandleW(nullptr), commandLine);
}
