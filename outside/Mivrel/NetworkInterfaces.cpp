#include "outside/Mivrel/NetworkInterfaces.h"

#include <cstdlib>
#include <cstring>

bool NetworkInterfaces::CanUserAccessInternet() {
  const char* setting = std::getenv("MIVREL_INTERNET_ACCESS");
  return setting == nullptr || std::strcmp(setting, "0") != 0;
}
