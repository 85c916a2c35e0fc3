// LoadStringW over the string tables that add_string_table_resources builds
// from text files: in data modules (tests/platform/datamodules) and in a
// loaded module (tests/platform/modules/module-texts.txt).
#include "platform/StringTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "tests/platform/support/TestModuleFiles.h"
#include "tests/support/ChildProcess.h"

namespace {

using platformtest::LanguageModule;
using platformtest::LoadAsData;

// Fills buffers before a call, so that "####" afterwards shows that a failed load wrote nothing.
constexpr WCHAR kUntouched = u'#';

// Holds two modules loaded as data and two loaded as libraries, one of which has no resources.
// TearDown also runs when an assertion in SetUp fails, so it skips the modules that did not load.
class StringTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    m_english = LoadAsData(LanguageModule("English"));
    m_german = LoadAsData(LanguageModule("German"));
    m_loaded = LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestModule.dll").c_str());
    m_plain =
        LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestPlainModule.dll").c_str());
    ASSERT_NE(m_english, nullptr) << platform::LastModuleLoadError();
    ASSERT_NE(m_german, nullptr) << platform::LastModuleLoadError();
    ASSERT_NE(m_loaded, nullptr) << platform::LastModuleLoadError();
    ASSERT_NE(m_plain, nullptr) << platform::LastModuleLoadError();
  }
  void TearDown() override {
    for (HMODULE module : {m_english, m_german, m_loaded, m_plain}) {
      if (module) FreeLibrary(module);
    }
  }

  HMODULE m_english = nullptr;
  HMODULE m_german = nullptr;
  HMODULE m_loaded = nullptr;
  HMODULE m_plain = nullptr;
};

// String tables keep texts in blocks of 16, and id n lies in block n / 16 + 1. So 17 is the second
// place in block 2, 65535 the last in block 4096, while 1584 and 1600 open blocks 100 and 101.
// Only the low 16 bits count: 0x10001 is read as 1. The answer counts UTF-16 units without the
// zero, so U+1D11E adds two and makes that text 16 long. A buffer of 3 has room for "He" and its
// zero.
TEST_F(StringTablesTest, CopiesTextsOrSaysWhyNot) {
  struct Case {
    const char* what;
    HMODULE module;
    UINT id;
    int size;              // the buffer is allocated at exactly this size
    int answer;
    std::u16string text;   // what the buffer holds afterwards, up to its zero
    DWORD error;           // ERROR_SUCCESS: not looked at
  };
  const Case cases[] = {
      {"present", m_english, 1, 32, 5, u"Hello", ERROR_SUCCESS},
      {"escapes", m_english, 2, 64, 49, u"Line one\nLine two\tafter a tab, and a backslash: \\", ERROR_SUCCESS},
      {"beyond the BMP", m_english, 40, 32, 16, u"\u00DCml\u00E4ut, \u2713 and \U0001D11E", ERROR_SUCCESS},
      {"second block", m_english, 17, 32, 19, u"In the second block", ERROR_SUCCESS},
      {"last number", m_english, 65535, 32, 15, u"The last number", ERROR_SUCCESS},
      {"low 16 bits of the id", m_english, 0x10001, 32, 5, u"Hello", ERROR_SUCCESS},
      {"another build", m_german, 1, 32, 5, u"Hallo", ERROR_SUCCESS},
      {"a loaded module", m_loaded, 5, 64, 27, u"A text of the loaded module", ERROR_SUCCESS},
      {"cut to the buffer", m_english, 1, 3, 2, u"He", ERROR_SUCCESS},
      {"room for the zero only", m_english, 1, 1, 0, u"", ERROR_SUCCESS},
      {"absent in a present block", m_english, 3, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"absent block", m_english, 1000, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"absent in the other build", m_german, 2, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"block cut after four texts", m_english, 1584, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"block whose length runs past its end", m_english, 1600, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"module without string tables", nullptr, 1, 32, 0, u"####", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"module without resources", m_plain, 1, 32, 0, u"####", ERROR_RESOURCE_DATA_NOT_FOUND},
      {"stale module", reinterpret_cast<HMODULE>(0x7), 1, 32, 0, u"####", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> buffer(static_cast<std::size_t>(c.size), kUntouched);
    // Ends the fill with a zero so that the buffer can be read as a string even if the call writes
    // nothing. A buffer of size 1 then holds just that zero.
    buffer.back() = 0;
    // Clears the error of the previous case, so that an expected code can come only from this
    // call.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadStringW(c.module, c.id, buffer.data(), c.size), c.answer) << c.what;
    EXPECT_EQ(std::u16string(buffer.data()).substr(0, c.text.size()), c.text) << c.what;
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    } else {
      // The check above compares just the first characters; this one also fails if fill characters
      // remain behind the text.
      EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.what << ": ends with a zero";
    }
  }
}

// With size 0 the caller gets the text where it lies in the resource, and
// its whole length.
TEST_F(StringTablesTest, SizeZeroAnswersAPointerIntoTheResource) {
  const WCHAR* text = nullptr;
  // With size 0 the buffer argument is really the address of a pointer, hence the cast. Texts in a
  // string table carry a length and no ending zero, so the result has to be read with the returned
  // 19.
  ASSERT_EQ(LoadStringW(m_english, 17, reinterpret_cast<LPWSTR>(&text), 0), 19);
  EXPECT_EQ(std::u16string_view(text, 19), u"In the second block");
  // Id 17 lies in block 17 / 16 + 1 = 2, which is the resource's name.
  HRSRC block = FindResourceW(m_english, MAKEINTRESOURCEW(2), RT_STRING);
  ASSERT_NE(block, nullptr);
  const auto* start = static_cast<const char*>(LockResource(LoadResource(m_english, block)));
  const auto* first = reinterpret_cast<const char*>(text);
  // Strictly greater, because the block begins with a length word before any text. The end check
  // counts bytes: 19 characters take 38.
  EXPECT_GT(first, start);
  EXPECT_LE(first + 2 * 19, start + SizeofResource(m_english, block));

  // A missing text must leave the caller's pointer as it was.
  const WCHAR* missing = u"unchanged";
  EXPECT_EQ(LoadStringW(m_english, 3, reinterpret_cast<LPWSTR>(&missing), 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(std::u16string_view(missing), u"unchanged");
}

TEST_F(StringTablesTest, RefusesNoBufferOrANegativeSize) {
  // Id 1 exists, so both refusals are due to the arguments. A null buffer is refused even with a
  // positive size, and a negative size must not touch the buffer.
  WCHAR buffer[4] = {kUntouched, kUntouched, kUntouched, 0};
  EXPECT_EQ(LoadStringW(m_english, 1, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadStringW(m_english, 1, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(buffer[0], kUntouched);
}

}  // namespace
