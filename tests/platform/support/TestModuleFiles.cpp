#include "tests/platform/support/TestModuleFiles.h"

#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace platformtest {

std::string TestSourceFile(const char* relative) {
  return testsupport::ReadWholeFile(testsupport::SourceDirectory() / "tests" / "platform" / relative);
}

}  // namespace platformtest
