/*
 * Makes numbered names as UTF-16, and upper-cases a copy of a name unit by unit, so the caller's
 * string keeps its case.
 */
#include "tests/support/SettingNames.h"

#include "platform/AsciiText.h"
#include "platform/TextConversion.h"

namespace testsupport {

std::u16string SettingName(std::int64_t index) { return platform::Utf8ToUtf16("Setting" + std::to_string(index)); }

std::u16string AsciiUpperCase(std::u16string name) {
  for (char16_t& c : name) c = platform::ascii::ToUpper(c);
  return name;
}

}  // namespace testsupport
