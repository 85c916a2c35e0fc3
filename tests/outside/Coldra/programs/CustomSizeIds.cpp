// Prints the Windows paper number of the custom size of each name given on
// the command line, one a line: the page-size tests compare them with their
// own process's.
#include <cstdio>

#include "outside/Coldra/PageSizeDictionary.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) std::printf("%d\n", PageSizeDictionary::GetCustomSizeMsId(CQString(argv[i])));
  return 0;
}
