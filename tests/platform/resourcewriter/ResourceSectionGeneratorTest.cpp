// The generator as the build runs it: a bad input fails it, naming the file
// (and the line of a string table), and leaves no source behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

struct Outcome {
  int exitCode;
  std::string errors;
};

// Writes the list into the test's folder and runs the real generator program on it. The output
// goes to resources.c in the same folder, where the tests look for it.
Outcome Generate(const testsupport::TempMachineDirectory& folder, const std::string& list) {
  folder.WriteFile("resources.txt", list);
  testsupport::ChildProcess generator(
      testsupport::BuildBinDirectory() / "platform_resource_generator",
      {"data", folder.Path("resources.txt").string(), folder.Path("resources.c").string()});
  // Errors() is asked for after Wait(), once the run is over.
  const int exitCode = generator.Wait();
  return Outcome{exitCode, generator.Errors()};
}

TEST(ResourceSectionGenerator, AnUnreadableFileFailsNamingIt) {
  testsupport::TempMachineDirectory folder;
  const std::string missing = folder.Path("Language Data/missing.txt").string();
  // The fields are parted by tabs, so the space in the path stays part of it.
  const Outcome run = Generate(folder, "resource\tRCDATA\t7\t" + missing + "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find(missing), std::string::npos) << run.errors;
  EXPECT_FALSE(folder.Exists("resources.c"));
}

TEST(ResourceSectionGenerator, ABadStringTableFailsNamingItsFileAndLine) {
  testsupport::TempMachineDirectory folder;
  // The third line has a space where the tab belongs; the comment line counts, so the number
  // expected is 3.
  folder.WriteFile("Language Data/texts.txt", "# texts\n1\tone\n2 two\n");
  const std::string texts = folder.Path("Language Data/texts.txt").string();
  const Outcome run = Generate(folder, "strings\t" + texts + "\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.errors.find(texts + ":3:"), std::string::npos) << run.errors;
  EXPECT_FALSE(folder.Exists("resources.c"));
}

// Also gives the two tests above their meaning: it shows that resources.c does appear after a good
// run, so its absence there is a result of the failure.
TEST(ResourceSectionGenerator, WritesTheSourceOfAGoodList) {
  testsupport::TempMachineDirectory folder;
  folder.WriteFile("Language Data/texts.txt", "1\tone\n");
  folder.WriteFile("Language Data/about.txt", "about");
  const std::string texts = folder.Path("Language Data/texts.txt").string();
  const std::string about = folder.Path("Language Data/about.txt").string();
  const Outcome run = Generate(folder, "strings\t" + texts + "\nresource\tRCDATA\t7\t" + about + "\n");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(folder.Exists("resources.c"));
}

}  // namespace
