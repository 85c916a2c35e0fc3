// Value names for keys that hold many values, as the registry tests and
// benchmarks make them.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// "Setting" and the index: "Setting0", "Setting1", ...
std::u16string SettingName(std::int64_t index);

// The name with its ASCII letters in upper case, so that a look-up of it
// goes through the registry's case folding.
std::u16string AsciiUpperCase(std::u16string name);

}  // namespace testsupport
