// LoadStringW over the string tables that add_string_table_resources builds
// from text files, here in a loaded module
// (tests/platform/modules/module-texts.txt).
#include "platform/StringTables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/MachineDirectory.h"
#include "platform/Modules.h"
#include "platform/Resources.h"
#include "tests/support/ChildProcess.h"

namespace {

constexpr WCHAR kUntouched = u'#';

class StringTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    m_loaded = LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestModule.dll").c_str());
    m_plain = LoadLibraryW(platform::WindowsPath(testsupport::BuildBinDirectory() / "PlatformTestPlainModule.dll").c_str());
    ASSERT_NE(m_loaded, nullptr) << platform::LastModuleLoadError();
    ASSERT_NE(m_plain, nullptr) << platform::LastModuleLoadError();
  }
  void TearDown() override {
    for (HMODULE module : {m_loaded, m_plain}) {
      if (module) FreeLibrary(module);
    }
  }

  HMODULE m_loaded = nullptr;
  HMODULE m_plain = nullptr;
};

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
      {"present", m_loaded, 5, 64, 27, u"A text of the loaded module", ERROR_SUCCESS},
      {"low 16 bits of the id", m_loaded, 0x10005, 64, 27, u"A text of the loaded module", ERROR_SUCCESS},
      {"cut to the buffer", m_loaded, 5, 3, 2, u"A ", ERROR_SUCCESS},
      {"room for the zero only", m_loaded, 5, 1, 0, u"", ERROR_SUCCESS},
      {"absent in a present block", m_loaded, 3, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"absent block", m_loaded, 1000, 32, 0, u"####", ERROR_RESOURCE_NAME_NOT_FOUND},
      {"module without string tables", nullptr, 1, 32, 0, u"####", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"module without resources", m_plain, 1, 32, 0, u"####", ERROR_RESOURCE_DATA_NOT_FOUND},
      {"stale module", reinterpret_cast<HMODULE>(0x7), 1, 32, 0, u"####", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> buffer(static_cast<std::size_t>(c.size), kUntouched);
    buffer.back() = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(LoadStringW(c.module, c.id, buffer.data(), c.size), c.answer) << c.what;
    EXPECT_EQ(std::u16string(buffer.data()).substr(0, c.text.size()), c.text) << c.what;
    if (c.error != ERROR_SUCCESS) {
      EXPECT_EQ(GetLastError(), c.error) << c.what;
    } else {
      EXPECT_EQ(std::u16string(buffer.data()), c.text) << c.what << ": ends with a zero";
    }
  }
}

// With size 0 the caller gets the text where it lies in the resource, and
// its whole length.
TEST_F(StringTablesTest, SizeZeroAnswersAPointerIntoTheResource) {
  const WCHAR* text = nullptr;
  ASSERT_EQ(LoadStringW(m_loaded, 5, reinterpret_cast<LPWSTR>(&text), 0), 27);
  EXPECT_EQ(std::u16string_view(text, 27), u"A text of the loaded module");
  HRSRC block = FindResourceW(m_loaded, MAKEINTRESOURCEW(1), RT_STRING);
  ASSERT_NE(block, nullptr);
  const auto* start = static_cast<const char*>(LockResource(LoadResource(m_loaded, block)));
  const auto* first = reinterpret_cast<const char*>(text);
  EXPECT_GT(first, start);
  EXPECT_LE(first + 2 * 27, start + SizeofResource(m_loaded, block));

  const WCHAR* missing = u"unchanged";
  EXPECT_EQ(LoadStringW(m_loaded, 3, reinterpret_cast<LPWSTR>(&missing), 0), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(std::u16string_view(missing), u"unchanged");
}

TEST_F(StringTablesTest, RefusesNoBufferOrANegativeSize) {
  WCHAR buffer[4] = {kUntouched, kUntouched, kUntouched, 0};
  EXPECT_EQ(LoadStringW(m_loaded, 5, nullptr, 4), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(LoadStringW(m_loaded, 5, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(buffer[0], kUntouched);
}

}  // namespace
