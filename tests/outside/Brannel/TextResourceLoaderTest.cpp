// Texts by number from the text library: which language folder each start
// chooses, what the texts and the direction are, and how a missing, damaged
// or foreign library falls back to English.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "outside/Brannel/TextResourceLoader.h"
#include "platform/MachineDirectory.h"
#include "platform/Registry.h"
#include "platform/SpoolerPrinters.h"
#include "platform/TextConversion.h"
#include "tests/support/BuiltModules.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TextLibraries.h"

namespace {

using testsupport::ExpectedTexts;

const std::u16string kPrinter = u"Texts Printer";

// Three numbers spread over the table: its first, middle and last.
std::vector<unsigned> SampleNumbers() {
  const auto english = ExpectedTexts("English");
  std::vector<unsigned> numbers;
  for (const auto& [number, text] : english) numbers.push_back(number);
  // The English table must not be empty, or front and back have nothing to answer. With five
  // numbers the middle one is at index 2.
  return {numbers.front(), numbers[numbers.size() / 2], numbers.back()};
}

// The loader is used through static functions and keeps its language between calls, so it is reset
// both before and after each test. The machine directory is a member, so it exists before the
// constructor body installs anything and outlives the destructor body.
class TextResourceLoaderTest : public ::testing::Test {
 protected:
  TextResourceLoaderTest() {
    TextResourceLoader::Reset();
    testsupport::AddPrinter(testsupport::TestPrinterDefinition(kPrinter));
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(kPrinter);
    testsupport::InstallTextLibraries(DriverLanguageData());
    testsupport::InstallTextLibraries(ProgramLanguageData());
  }
  ~TextResourceLoaderTest() override {
    TextResourceLoader::Reset();
    if (m_hPrinter) ClosePrinter(m_hPrinter);
  }

  // Printers and programs have separate roots with the same layout below them: a folder for each
  // language, holding Lessom.dll.
  static std::filesystem::path DriverLanguageData() {
    return platform::PrinterDriverFilesFolder() / "Qelvo" / "Language Data" / "V5.0";
  }
  std::filesystem::path ProgramLanguageData() const { return m_machine.Path("program/Qelvo/Language Data/V5.0"); }

  // The size passed on is in bytes, not characters. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void SetPrinterLanguage(const std::u16string& language) {
    const std::vector<BYTE> bytes = testsupport::WideTextBytes(language);
    ASSERT_EQ(ERROR_SUCCESS, SetPrinterDataExW(m_hPrinter, u"PrinterDriverData", TextResourceLoader::PRINTER_LANGUAGE_VALUE,
                                               REG_SZ, bytes.data(), static_cast<DWORD>(bytes.size())));
  }

  // Checks the folder name, the direction and three sample texts together, so a right name with
  // the wrong texts fails too. The sample numbers come from the English table, so the table of
  // each language checked must hold them.
  void ExpectLanguage(const std::string& language, bool fRightToLeft) {
    EXPECT_EQ(platform::Utf8ToUtf16(language), TextResourceLoader::GetCurrentLanguage().Str());
    EXPECT_EQ(fRightToLeft, TextResourceLoader::IsRightToLeftLanguage());
    const auto expected = ExpectedTexts(language);
    for (unsigned number : SampleNumbers()) {
      EXPECT_EQ(expected.at(number), TextResourceLoader::LoadStringW(number).Str()) << "text " << number;
    }
  }

  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

// How a language is named at each start: a locale for the user, a folder
// name for a printer's setting.
struct LanguageCase {
  const char* locale;            // LC_ALL; null: unset
  const char16_t* printerValue;  // the printer's setting
  const char* chosen;            // the folder loaded
  bool fRightToLeft;
};

const LanguageCase kLanguageCases[] = {
    {"en_GB.UTF-8", u"English", "English", false},
    {"de_DE.UTF-8", u"German", "German", false},
    {"he_IL.UTF-8", u"Hebrew", "Hebrew", true},
    {"fr_FR.UTF-8", u"French", "English", false},  // not shipped
    {"../x", u"..\\x", "English", false},          // a path, never followed
    {"", u"", "English", false},                   // nothing said
};

TEST_F(TextResourceLoaderTest, EachStartChoosesTheShippedLanguageOrEnglish) {
  for (const LanguageCase& row : kLanguageCases) {
    SCOPED_TRACE(row.chosen + std::string(" from \"") + row.locale + "\"");
    // The two lower variables are unset, so that LC_ALL alone decides and the settings of the host
    // play no part.
    testsupport::ScopedEnvironment locale({{"LC_ALL", row.locale}, {"LC_MESSAGES", nullptr}, {"LANG", nullptr}});

    // A printer: its own setting decides (the user's language is English or
    // the same as the setting in every row).
    SetPrinterLanguage(row.printerValue);
    // Without a reset before each of the three starts, a language left from the one before could
    // hide a failed choice.
    TextResourceLoader::Reset();
    ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
    ExpectLanguage(row.chosen, row.fRightToLeft);
    // The path names the folder really chosen: for the French setting it already points to the
    // English library.
    EXPECT_EQ(platform::WindowsPath(DriverLanguageData() / row.chosen / "Lessom.dll"),
              TextResourceLoader::GenerateTextDllFilePath(m_hPrinter).Str());

    // A program without a printer: the user's language below its folder.
    TextResourceLoader::Reset();
    // The caller gives only the base folder and the file name; the loader puts the language folder
    // between them.
    ASSERT_TRUE(TextResourceLoader::InitializeFromDesignatedStartingPath(
        CQString(platform::WindowsPath(ProgramLanguageData())), u"Lessom.dll", false));
    ExpectLanguage(row.chosen, row.fRightToLeft);

    // A program that builds the path itself from the user's language.
    TextResourceLoader::Reset();
    // The user's language is answered as a folder name such as German, not as a locale, so it fits
    // into the path directly.
    const std::u16string path = platform::WindowsPath(ProgramLanguageData()) + u"\\" +
                                TextResourceLoader::GetCurrentUserUILanguage().Str() + u"\\Lessom.dll";
    ASSERT_TRUE(TextResourceLoader::Initialize(CQString(path), false));
    ExpectLanguage(row.chosen, row.fRightToLeft);
  }
}

TEST_F(TextResourceLoaderTest, APrinterWithoutASettingTakesTheUsersLanguage) {
  // LC_MESSAGES goes before LANG, so German wins over Hebrew. The region and the modifier do not
  // matter: de_AT@euro still leads to the German folder.
  testsupport::ScopedEnvironment locale({{"LC_ALL", nullptr}, {"LC_MESSAGES", "de_AT@euro"}, {"LANG", "he_IL"}});
  ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
  ExpectLanguage("German", false);
}

TEST_F(TextResourceLoaderTest, AMissingNumberIsEmptyAndTraced) {
  testsupport::ReportRecorder recorder;
  ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
  // Relies on 65535 not being in use as a text number. The caller gets an empty text, and only the
  // trace tells that the number is missing.
  EXPECT_TRUE(TextResourceLoader::LoadStringW(65535).Str().empty());
  EXPECT_TRUE(recorder.HasTraceContaining(u"65535"));
}

// A German library that cannot be used: the English texts are loaded, and a
// trace says why.
struct DamageCase {
  const char* name;
  void (*damage)(const std::filesystem::path& library);
};

const DamageCase kDamageCases[] = {
    {"missing folder", [](const std::filesystem::path& library) { std::filesystem::remove_all(library.parent_path()); }},
    {"not a module", [](const std::filesystem::path& library) { testsupport::WriteWholeFile(library, "MZ not a text library"); }},
    {"cut short",
     [](const std::filesystem::path& library) {
       // The first half stays intact, so looking at the start of the file is not enough to notice
       // the damage.
       std::filesystem::resize_file(library, std::filesystem::file_size(library) / 2);
     }},
    {"writable by others",
     [](const std::filesystem::path& library) {
       // The content is unchanged here; the file mode alone makes the library unusable.
       testsupport::SetFileMode(library, std::filesystem::perms(0666));
     }},
    {"a folder", [](const std::filesystem::path& library) {
       // Something with the library's name still exists, but it is a directory.
       std::filesystem::remove(library);
       std::filesystem::create_directory(library);
     }},
    {"another module",
     [](const std::filesystem::path& library) {
       // A real module under the right file name, but without the German texts, so loading it
       // successfully is not proof enough.
       std::filesystem::remove(library);
       testsupport::InstallBuiltModule("Coldra.dll", library.parent_path(), "Lessom.dll");
     }},
};

TEST_F(TextResourceLoaderTest, AnUnusableLibraryFallsBackToEnglish) {
  for (const DamageCase& row : kDamageCases) {
    SCOPED_TRACE(row.name);
    // Everything is installed afresh, so that each row meets only its own damage.
    std::filesystem::remove_all(DriverLanguageData());
    testsupport::InstallTextLibraries(DriverLanguageData());
    row.damage(DriverLanguageData() / "German" / "Lessom.dll");
    SetPrinterLanguage(u"German");
    TextResourceLoader::Reset();
    testsupport::ReportRecorder recorder;
    // The start still counts as successful, because the English library was loaded instead; the
    // trace has to name the language that was given up.
    ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
    ExpectLanguage("English", false);
    EXPECT_TRUE(recorder.HasTraceContaining(u"German"));
  }
}

TEST_F(TextResourceLoaderTest, NoLibraryAtAllLeavesTextsEmpty) {
  std::filesystem::remove_all(DriverLanguageData());
  testsupport::ReportRecorder recorder;
  // With the English library gone too there is nothing to fall back to. Only now does the start
  // fail, and the getters answer empty texts and left to right.
  EXPECT_FALSE(TextResourceLoader::Initialize(m_hPrinter, false));
  EXPECT_TRUE(TextResourceLoader::LoadStringW(SampleNumbers().front()).Str().empty());
  EXPECT_TRUE(TextResourceLoader::GetCurrentLanguage().Str().empty());
  EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
}

TEST_F(TextResourceLoaderTest, AHandleOfNoPrinterChangesNothing) {
  // Loads texts first, so that the failed starts below have something they could spoil.
  ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
  const CQString before = TextResourceLoader::LoadStringW(SampleNumbers().front());
  EXPECT_FALSE(TextResourceLoader::Initialize(INVALID_HANDLE_VALUE, false));
  // Initialize takes either a handle or a path; the cast picks the form for a handle.
  EXPECT_FALSE(TextResourceLoader::Initialize(static_cast<HANDLE>(nullptr), false));
  EXPECT_TRUE(TextResourceLoader::GenerateTextDllFilePath(nullptr).Str().empty());
  // The texts loaded earlier stay in use after a failed start.
  EXPECT_EQ(before.Str(), TextResourceLoader::LoadStringW(SampleNumbers().front()).Str());
}

TEST_F(TextResourceLoaderTest, AFileNameWithAFolderIsRefused) {
  // The name must be a single file name. An English library does exist below this folder, so
  // "English/Lessom.dll" is refused for its form and not because the file is missing.
  for (const char16_t* name : {u"..\\English\\Lessom.dll", u"English/Lessom.dll", u"..", u""}) {
    EXPECT_FALSE(TextResourceLoader::InitializeFromDesignatedStartingPath(
        CQString(platform::WindowsPath(ProgramLanguageData())), name, false));
  }
}

TEST_F(TextResourceLoaderTest, TextsGivenDirectlyWinOverTheLibrary) {
  // The printer has no setting here, so Hebrew is loaded and the direction is right to left.
  // Setting it to false below therefore makes a visible change.
  testsupport::ScopedEnvironment locale("LC_ALL", "he_IL.UTF-8");
  ASSERT_TRUE(TextResourceLoader::Initialize(m_hPrinter, false));
  const unsigned number = SampleNumbers().front();
  // Texts are given after the start, and replace the library's text for that number.
  TextResourceLoader::SetText(number, u"given");
  TextResourceLoader::SetRightToLeftLanguage(false);
  EXPECT_EQ(u"given", TextResourceLoader::LoadStringW(number).Str());
  EXPECT_FALSE(TextResourceLoader::IsRightToLeftLanguage());
}

// Folder names in any case, short codes and full tags all lead to the same tag: "german" and
// "de-DE" both give de-DE. A language that is not shipped gives an empty text, so the raw input is
// not passed on.
TEST(TextResourceLoaderLanguageTest, TelemetryNamesOnlyShippedLanguages) {
  const struct {
    const char16_t* language;
    const char16_t* tag;
  } cases[] = {{u"English", u"en-US"}, {u"german", u"de-DE"}, {u"he", u"he-IL"}, {u"de-DE", u"de-DE"},
               {u"French", u""},       {u"", u""},          {u"../x", u""}};
  for (const auto& row : cases) {
    EXPECT_EQ(row.tag, TextResourceLoader::GetTelemetryStringForLanguage(row.language).Str()) << "language";
  }
}

// The first variable that is set and not empty decides, in the order LC_ALL, LC_MESSAGES, LANG.
// Two empty values let "de" in LANG win, but es_ES in LC_ALL ends the search: it gives English
// although LANG says German.
TEST(TextResourceLoaderLanguageTest, TheUsersLanguageComesFromTheLocaleInOrder) {
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    const char16_t* language;
  } cases[] = {
      {"de_DE.UTF-8", "he_IL", "en_US", u"German"}, {nullptr, "he_IL.UTF-8", "de_DE", u"Hebrew"},
      {"", "", "de", u"German"},                    {nullptr, nullptr, "C", u"English"},
      {nullptr, nullptr, nullptr, u"English"},      {"es_ES", nullptr, "de_DE", u"English"},
  };
  for (const auto& row : cases) {
    testsupport::ScopedEnvironment locale({{"LC_ALL", row.all}, {"LC_MESSAGES", row.messages}, {"LANG", row.lang}});
    EXPECT_EQ(row.language, TextResourceLoader::GetCurrentUserUILanguage().Str());
  }
}

}  // namespace
