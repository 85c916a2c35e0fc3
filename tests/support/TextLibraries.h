// The built text libraries and the table of texts they are made from, for
// tests that load texts by number.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The languages the build makes a text library for ("English", ...).
std::vector<std::string> ShippedTextLanguages();

// "<build>/bin/Qelvo/Language Data/V5.0": the folder of the built languages.
std::filesystem::path BuiltLanguageDataFolder();

// Copies every built language folder with its text library into the folder
// (made, like the language folders, with mode 0755).
void InstallTextLibraries(const std::filesystem::path& languageDataFolder);

// The texts of a language as its library must hold them, read from the
// source table (outside/Lessom/texts): escapes decoded, the English text in
// place of "@English". Fails the test when the files cannot be read.
std::map<unsigned, std::u16string> ExpectedTexts(const std::string& language);

// The numbers a language's file marks as using the English text.
std::vector<unsigned> FallingBackNumbers(const std::string& language);

}  // namespace testsupport
