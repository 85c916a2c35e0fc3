// The source files of the test modules' resources.
#pragma once

#include <string>

namespace platformtest {

// The bytes of a file below tests/platform of the source tree.
std::string TestSourceFile(const char* relative);

}  // namespace platformtest
