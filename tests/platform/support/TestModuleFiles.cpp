/*
 * Builds the paths of the test language modules below the build's bin directory, maps such a file
 * as data, and reads test sources from the source tree.
 */
#include "tests/platform/support/TestModuleFiles.h"

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace platformtest {

std::filesystem::path LanguageModule(const char* language) {
  return testsupport::BuildBinDirectory() / "Test Language Data" / "V5.0" / language / "Lessom.dll";
}

HMODULE LoadAsData(const std::filesystem::path& path) {
  // The flag asks for a mapping to read resources from, not for code to run.
  return LoadLibraryExW(platform::WindowsPath(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

std::string TestSourceFile(const char* relative) {
  return testsupport::ReadWholeFile(testsupport::SourceDirectory() / "tests" / "platform" / relative);
}

}  // namespace platformtest
