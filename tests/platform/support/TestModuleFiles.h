// The modules the test build makes for the module and resource tests, and
// the source files their resources come from.
#pragma once

#include <filesystem>
#include <string>

#include "platform/WinTypes.h"

namespace platformtest {

// A build of the test text library (a data module), in the language folder
// of its own, whose name holds spaces: "English" or "German".
std::filesystem::path LanguageModule(const char* language);

// LoadLibraryExW of the file with LOAD_LIBRARY_AS_DATAFILE.
HMODULE LoadAsData(const std::filesystem::path& path);

// The bytes of a file below tests/platform of the source tree.
std::string TestSourceFile(const char* relative);

}  // namespace platformtest
