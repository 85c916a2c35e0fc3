// The procedure sets as the plug-in module carries them: resource 106 of
// type PSPROC, which the booklet engine copies up to its closing NUL into
// the prolog of every imposed job, and resource 107, the fit-to-page set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "tests/complugins/renps/PluginTestMachine.h"
#include "tests/support/ResourceBytes.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TestFiles.h"

namespace plugintest {
namespace {

// The procedure set as the installed Pormel.dll holds it, read with the
// module loaded as data (none of its code runs).
std::string ProcsetInInstalledModule(const PluginTestMachine& machine, WORD id = 106) {
  HMODULE data =
      LoadLibraryExW(platform::WindowsPath(machine.PluginFile()).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (data == nullptr) return "<module not loaded: " + platform::LastModuleLoadError() + ">";
  std::string bytes = testsupport::ResourceBytes(data, MAKEINTRESOURCEW(id), u"PSPROC");
  FreeLibrary(data);
  return bytes;
}

// The text's lines, each with its line end.
std::vector<std::string> LinesWithEnds(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

TEST(BookletProcsetResource, ThePluginModuleHoldsTheSourceFileByteForByte) {
  PluginTestMachine machine;
  const std::string source =
      testsupport::ReadWholeFile(testsupport::SourceDirectory() / "complugins/booklet/BookletProcset.ps");
  ASSERT_FALSE(source.empty());
  EXPECT_EQ(ProcsetInInstalledModule(machine), source);
}

// What the engine and the printer rely on: one NUL, at the very end, that
// stops the engine's copy; CR LF after every line; the marker by which a
// second run recognises a processed job on the first line; the resource
// comments around the code; no line that the engine's line copier (256
// bytes) would cut.
TEST(BookletProcsetResource, HasTheFormTheEngineCopies) {
  const std::string source =
      testsupport::ReadWholeFile(testsupport::SourceDirectory() / "complugins/booklet/BookletProcset.ps");
  ASSERT_GT(source.size(), 2u);
  ASSERT_EQ(source.back(), '\0');
  const std::string text = source.substr(0, source.size() - 1);
  EXPECT_EQ(text.find('\0'), std::string::npos) << "a NUL inside the text would cut the copy short";

  const std::vector<std::string> lines = LinesWithEnds(text);
  ASSERT_GE(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_GE(line.size(), 2u) << "line " << i + 1;
    EXPECT_EQ(line.substr(line.size() - 2), "\r\n") << "line " << i + 1;
    EXPECT_EQ(line.find('\r'), line.size() - 2) << "a lone CR in line " << i + 1;
    EXPECT_LE(line.size(), 256u) << "line " << i + 1;
  }
  EXPECT_EQ(lines[0], "%%QLV Z5DBMIncluded\r\n");
  EXPECT_EQ(lines[1], "%%BeginResource: procset QLV_QU_PSBookletMaker 3.10\r\n");
  EXPECT_EQ(lines[lines.size() - 2], "%%EndResource\r\n");
  EXPECT_EQ(lines.back(), "\r\n") << "the set ends with an empty line";
}

// The fit-to-page procedure set, resource 107, which the dispatcher copies
// up to its closing NUL into the prolog: the module holds the source as it
// is, with CR LF after every line and the NUL only at the end.
TEST(FitToPageProcsetResource, ThePluginModuleHoldsTheSourceInTheFormTheDispatcherCopies) {
  PluginTestMachine machine;
  const std::string source =
      testsupport::ReadWholeFile(testsupport::SourceDirectory() / "complugins/renps/fittopage/FitToPageProcset.ps");
  ASSERT_GT(source.size(), 2u);
  EXPECT_EQ(ProcsetInInstalledModule(machine, 107), source);
  ASSERT_EQ(source.back(), '\0');
  const std::string text = source.substr(0, source.size() - 1);
  EXPECT_EQ(text.find('\0'), std::string::npos);
  const std::vector<std::string> lines = LinesWithEnds(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    ASSERT_GE(lines[i].size(), 2u) << "line " << i + 1;
    EXPECT_EQ(lines[i].find('\r'), lines[i].size() - 2) << "line " << i + 1;
    EXPECT_EQ(lines[i].back(), '\n') << "line " << i + 1;
  }
  EXPECT_NE(text.find("/QlvQuFtpInit"), std::string::npos);
  EXPECT_NE(text.find("/QlvQuFtpPage"), std::string::npos);
}

}  // namespace
}  // namespace plugintest
