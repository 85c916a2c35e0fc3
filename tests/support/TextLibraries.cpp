/*
 * Works out from the tab-separated source tables which texts a built library should hold, and
 * copies the built libraries to where a test wants them. ReadTable gives the raw last fields;
 * ExpectedTexts replaces the fall-back mark and decodes the escapes, while FallingBackNumbers
 * looks for the mark in the raw fields.
 */
#include "tests/support/TextLibraries.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/resourcewriter/StringTableSource.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SampleMachine.h"

namespace testsupport {

namespace {

constexpr const char* kFallBackMark = "@English";

std::filesystem::path TextsFolder() { return SourceDirectory() / "outside" / "Lessom" / "texts"; }

// number -> the last tab-separated field of each line that is not a comment.
std::map<unsigned, std::string> ReadTable(const std::string& language) {
  std::ifstream in(TextsFolder() / (language + ".tsv"), std::ios::binary);
  // The check is non-fatal: a missing table fails the test and gives an empty map.
  EXPECT_TRUE(in) << "no table of texts for " << language;
  std::map<unsigned, std::string> texts;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t firstTab = line.find('\t');
    const std::size_t lastTab = line.rfind('\t');
    if (firstTab == std::string::npos) continue;
    // The line "12<tab>note<tab>Hello" gives texts[12] = "Hello"; with a single tab both positions
    // are the same and the rest of the line is taken. A number that comes twice keeps its last
    // text.
    texts[static_cast<unsigned>(std::stoul(line.substr(0, firstTab)))] = line.substr(lastTab + 1);
  }
  return texts;
}

}  // namespace

std::vector<std::string> ShippedTextLanguages() { return {"English", "German", "Hebrew"}; }

std::filesystem::path BuiltLanguageDataFolder() {
  return BuildBinDirectory() / "Qelvo" / "Language Data" / "V5.0";
}

void InstallTextLibraries(const std::filesystem::path& languageDataFolder) {
  for (const std::string& language : ShippedTextLanguages()) {
    const std::filesystem::path built = BuiltLanguageDataFolder() / language / "Lessom.dll";
    // The library's path as seen from the bin directory, in the form InstallBuiltModule is given
    // it.
    const std::filesystem::path relative = std::filesystem::relative(built, BuildBinDirectory());
    InstallBuiltModule(relative.string(), languageDataFolder / language, "Lessom.dll");
  }
}

std::map<unsigned, std::u16string> ExpectedTexts(const std::string& language) {
  const std::map<unsigned, std::string> english = ReadTable("English");
  const std::map<unsigned, std::string> own = language == "English" ? english : ReadTable(language);
  // Escapes are decoded as the build decodes them: the same text as a
  // string table source.
  std::string source;
  for (const auto& [number, text] : own) {
    // If German has the mark for 5 and English has "Print", the source line becomes "5<tab>Print".
    // A marked number that English lacks keeps the mark as its text, since at() would throw.
    // Numbers found only in the English table are not added.
    const std::string& chosen = text == kFallBackMark && english.count(number) ? english.at(number) : text;
    source += std::to_string(number) + "\t" + chosen + "\n";
  }
  std::map<unsigned, std::u16string> texts;
  for (auto& [number, text] : platform::resourcewriter::ParseStringTableSource(source, language + ".tsv")) {
    texts[number] = std::move(text);
  }
  return texts;
}

// The numbers come out in ascending order, because the table is a std::map.
std::vector<unsigned> FallingBackNumbers(const std::string& language) {
  std::vector<unsigned> numbers;
  for (const auto& [number, text] : ReadTable(language)) {
    if (text == kFallBackMark) numbers.push_back(number);
  }
  return numbers;
}

}  // namespace testsupport
