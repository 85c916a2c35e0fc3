/*
 * Runs a reader and returns its refusal as text; exceptions of other types pass through to the
 * test.
 */
#include "tests/support/DataFileRefusal.h"

#include "outside/Brannel/ExceptionInvalidDataFile.h"

namespace testsupport {

std::string RefusalOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const ExceptionInvalidDataFile& refusal) {
    return refusal.what();
  }
  return "(accepted)";
}

}  // namespace testsupport
