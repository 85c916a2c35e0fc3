/*
 * Builds the system description from uname, joining the non-empty parts with single spaces and
 * falling back to "Unknown" when the call fails or yields nothing.
 */
#include <sys/utsname.h>

#include <string>

#include "outside/Brannel/OperatingSystem.h"

CQString OperatingSystem::GetDisplayableOsVersion() {
  struct utsname name {};
  if (uname(&name) != 0) return CQString(u"Unknown");
  std::string text;
  for (const char* part : {name.sysname, name.release, name.machine}) {
    if (part[0] == '\0') continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  return text.empty() ? CQString(u"Unknown") : CQString(text.c_str());
}
