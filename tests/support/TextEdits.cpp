/*
 * Changes its own copy of the text; the check is non-fatal, so after a miss the caller still gets
 * that copy back, unchanged.
 */
#include "tests/support/TextEdits.h"

#include <gtest/gtest.h>

namespace testsupport {

std::string ReplacedOnce(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace testsupport
