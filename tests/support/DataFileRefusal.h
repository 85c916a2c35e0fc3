// What the readers of data files (model files, product data, JSON) refuse.
#pragma once

#include <functional>
#include <string>

namespace testsupport {

// The message of the ExceptionInvalidDataFile that the call raises, or
// "(accepted)" when it raises none.
std::string RefusalOf(const std::function<void()>& read);

}  // namespace testsupport
