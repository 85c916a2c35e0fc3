/*
 * Answers from an environment variable, read on each call; an empty or unrecognised value counts
 * as access.
 */
#include "outside/Mivrel/NetworkInterfaces.h"

#include <cstdlib>

#include "platform/AsciiText.h"

bool NetworkInterfaces::CanUserAccessInternet() {
  const char* setting = std::getenv(INTERNET_ACCESS_VARIABLE);
  if (setting == nullptr) return true;
  using platform::ascii::EqualNoCase;
  return !(EqualNoCase(setting, "0") || EqualNoCase(setting, "no") || EqualNoCase(setting, "false"));
}
