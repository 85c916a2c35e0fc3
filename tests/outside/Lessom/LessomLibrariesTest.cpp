// The built text libraries against the table they are made from: every
// number of the table has its text in every language (its own, or the
// English one where the language's file says it falls back), and each
// library says which language it is.
#include <gtest/gtest.h>

#include <string>

#include "outside/Brannel/ResourceLoader.h"
#include "outside/Brannel/TextLibraryIdentity.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "tests/support/TextLibraries.h"

namespace {

TEST(LessomLibrariesTest, EveryNumberOfTheTableIsInEveryLanguage) {
  const auto english = testsupport::ExpectedTexts("English");
  ASSERT_FALSE(english.empty());
  for (const std::string& language : testsupport::ShippedTextLanguages()) {
    SCOPED_TRACE(language);
    ResourceLoader library;
    ASSERT_TRUE(library.LoadDll(CQString(platform::WindowsPath(testsupport::BuiltLanguageDataFolder() / language /
                                                              "Lessom.dll"))));
    const brannel::UILanguage* identity = brannel::IdentifyTextLibrary(library);
    ASSERT_NE(nullptr, identity);
    EXPECT_EQ(platform::Utf8ToUtf16(language), identity->folderName);

    const auto own = testsupport::ExpectedTexts(language);
    for (const auto& [number, englishText] : english) {
      ASSERT_TRUE(own.count(number)) << "text " << number << " is neither translated nor marked as falling back";
      CQString text;
      ASSERT_TRUE(library.TryLoadString(number, text)) << "text " << number << " is not in the library";
      EXPECT_EQ(own.at(number), text.Str()) << "text " << number;
    }
    for (unsigned number : testsupport::FallingBackNumbers(language)) {
      EXPECT_EQ(english.at(number), library.LoadStringW(number).Str()) << "text " << number;
    }
    EXPECT_EQ(own.size(), english.size()) << "the language has numbers the table does not";
  }
}

TEST(LessomLibrariesTest, OnlyTheRightToLeftLanguageSaysSo) {
  for (const std::string& language : testsupport::ShippedTextLanguages()) {
    ResourceLoader library;
    ASSERT_TRUE(library.LoadDll(CQString(platform::WindowsPath(testsupport::BuiltLanguageDataFolder() / language /
                                                              "Lessom.dll"))));
    const brannel::UILanguage* identity = brannel::IdentifyTextLibrary(library);
    ASSERT_NE(nullptr, identity);
    EXPECT_EQ(language == "Hebrew", identity->rightToLeft) << language;
  }
}

}  // namespace
