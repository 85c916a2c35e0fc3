// Texts that tests make from a good one by a small change.
#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// The text with the first `from` replaced by `to`; a `from` that is not in
// the text fails the test and leaves the text as it is.
std::string ReplacedOnce(std::string text, std::string_view from, std::string_view to);

}  // namespace testsupport
