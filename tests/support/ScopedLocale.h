// The C library's locale set for the scope of a test and put back afterwards,
// for tests that check that reading or writing numbers does not depend on it.
#pragma once

#include <string>

namespace testsupport {

class ScopedCLocale {
 public:
  // Sets every category (LC_ALL) to the locale; IsSet tells whether the
  // locale is installed on this machine.
  explicit ScopedCLocale(const char* name);
  ~ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

  bool IsSet() const { return m_set; }

 private:
  std::string m_old;
  bool m_set = false;
};

}  // namespace testsupport
