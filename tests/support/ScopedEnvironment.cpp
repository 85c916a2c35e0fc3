/*
 * Changes environment variables for the life of an object and then puts them back. The environment
 * belongs to the whole process, so other threads should not be using it meanwhile.
 */
#include "tests/support/ScopedEnvironment.h"

#include <cstdlib>
#include <ranges>

namespace testsupport {

ScopedEnvironment::ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [name, value] : values) Set(name, value);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) { Set(name, value); }

ScopedEnvironment::~ScopedEnvironment() {
  // Latest change first, so a variable changed twice ends as it first was.
  for (const Saved& saved : std::views::reverse(m_saved)) {
    if (saved.present) {
      ::setenv(saved.name.c_str(), saved.value.c_str(), 1);
    } else {
      ::unsetenv(saved.name.c_str());
    }
  }
}

void ScopedEnvironment::Set(const char* name, const char* value) {
  const char* previous = std::getenv(name);
  // Saved before the change, which may invalidate the pointer from getenv. The flag tells an unset
  // variable from an empty one. Setting a variable from 1 to 2 and then to 3 saves 1 and 2, and
  // undoing backwards ends at 1.
  m_saved.push_back({name, previous != nullptr, previous != nullptr ? previous : ""});
  if (value != nullptr) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

}  // namespace testsupport
