// Environment variables set or removed for a test and put back afterwards.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  // Each pair is a name and its value; a null value removes the variable.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values);
  // One variable set (or, with a null value, removed).
  ScopedEnvironment(const char* name, const char* value);
  // Puts back every variable it changed, as it was before the first change.
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets the variable (a null value removes it).
  void Set(const char* name, const char* value);
  // Removes the variable.
  void Unset(const char* name) { Set(name, nullptr); }

 private:
  struct Saved {
    std::string name;
    bool present;
    std::string value;
  };
  std::vector<Saved> m_saved;  // in the order of the changes
};

}  // namespace testsupport
