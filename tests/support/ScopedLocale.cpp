/*
 * Saves the name of the current C locale as a string of its own, because the text setlocale
 * returns may be overwritten by the next call, and sets that name again at the end.
 */
#include "tests/support/ScopedLocale.h"

#include <clocale>

namespace testsupport {

ScopedCLocale::ScopedCLocale(const char* name) : m_old(std::setlocale(LC_ALL, nullptr)) {
  m_set = std::setlocale(LC_ALL, name) != nullptr;
}

ScopedCLocale::~ScopedCLocale() { std::setlocale(LC_ALL, m_old.c_str()); }

}  // namespace testsupport
