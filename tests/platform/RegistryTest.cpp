/*
 * Checks the registry calls from within one process: paths, value types, buffer sizes,
 * enumeration, access rights, deletion and handles. Each test gets a fixture with its own
 * temporary machine directory, so it starts without the keys of other tests. Tests usually build
 * their keys through the fixture's helpers, then call the API directly and compare both the error
 * code and what was written to the output parameters. Handles made by the fixture stay open until
 * it is destroyed, while those a test opens itself are closed at the end of their scope.
 */
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/ByteBuilders.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// Closes a key at the end of a scope.
struct Key {
  // Null means there is nothing to close. A test that closes the handle itself must set this to
  // null first, or the destructor closes it a second time.
  HKEY handle = nullptr;
  ~Key() {
    if (handle) RegCloseKey(handle);
  }
};

using testsupport::BytesOf;
using testsupport::WideTextBytes;

class RegistryTest : public ::testing::Test {
 protected:
  // Creates (or opens) a key below HKLM with all access.
  HKEY Create(const char16_t* path, DWORD* disposition = nullptr) {
    // The vector holds pointers so that its growth moves only those. Keys stored directly would be
    // copied and destroyed on growth, which would close handles still in use.
    keys.emplace_back(std::make_unique<Key>());
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              &keys.back()->handle, disposition),
              ERROR_SUCCESS);
    return keys.back()->handle;
  }
  void Set(HKEY key, const char16_t* name, DWORD type, const std::vector<BYTE>& data) {
    // A fatal failure here returns only from this helper; the calling test carries on.
    ASSERT_EQ(RegSetValueExW(key, name, 0, type, data.data(), static_cast<DWORD>(data.size())), ERROR_SUCCESS);
  }

  // Declared before keys and therefore destroyed after them, so the handles are closed while the
  // directory still exists.
  testsupport::TempMachineDirectory machine;
  std::vector<std::unique_ptr<Key>> keys;
};

TEST_F(RegistryTest, CreateReportsWhetherTheKeyIsNewAndOpenFindsIt) {
  DWORD disposition = 0;
  Create(u"Software\\Qelvo\\PrinterDriver", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // Another case and one trailing backslash still name the same key, so it is opened and not
  // created.
  Create(u"software\\QELVO\\printerdriver\\", &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);

  Key opened;
  // This key was never created by name; it exists because creating PrinterDriver also made its
  // parents.
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo", 0, KEY_READ, &opened.handle), ERROR_SUCCESS);
  Key missing;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Nobody", 0, KEY_READ, &missing.handle),
            ERROR_FILE_NOT_FOUND);
  // A failed open must leave the handle null, or Key would try to close it.
  EXPECT_EQ(missing.handle, nullptr);
}

TEST_F(RegistryTest, BadKeyPathsAreRefused) {
  // A leading backslash and an empty component in the middle are both refused, unlike the single
  // trailing backslash accepted in the test above.
  const char16_t* paths[] = {u"\\Software", u"Software\\\\Qelvo"};
  for (const char16_t* path : paths) {
    Key key;
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key.handle, nullptr),
              ERROR_BAD_PATHNAME);
  }
  Key tooLong;
  // One unit more than the 255 that Windows allows in a key name.
  std::u16string longName(256, u'k');
  EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, longName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &tooLong.handle, nullptr),
            ERROR_BAD_PATHNAME);
}

TEST_F(RegistryTest, ValuesKeepTheirTypeAndBytes) {
  HKEY key = Create(u"Software\\Types");
  DWORD number = 0x12345678;
  ULONGLONG big = 0x1122334455667788ull;
  // With the literal's own terminator this is 9 units, or 18 bytes: two strings, each with its
  // null, and the null that ends the list. The case below uses sizeof because a string length
  // would stop after "one".
  const char16_t multi[] = u"one\0two\0";
  struct Case {
    const char16_t* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Dword", REG_DWORD, BytesOf(&number, 4)},
      {u"Qword", REG_QWORD, BytesOf(&big, 8)},
      {u"Text", REG_SZ, WideTextBytes(u"Colour Office")},
      {u"Expand", REG_EXPAND_SZ, WideTextBytes(u"%HOME%\\x")},
      {u"Binary", REG_BINARY, {0, 1, 2, 0xFF}},
      {u"Multi", REG_MULTI_SZ, BytesOf(multi, sizeof multi)},
      {u"Nothing", REG_NONE, {}},
      {u"", REG_SZ, WideTextBytes(u"the unnamed value")},
      {u"Odd type", 0x4711, {9, 8, 7}},
  };
  // All values are set before the first is read back, so one that overwrote another would show.
  for (const auto& c : cases) Set(key, c.name, c.type, c.data);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
    DWORD type = 0;
    // Goes in as the buffer's capacity and comes back as the number of bytes stored. The longest
    // case, the unnamed value, takes 18 units or 36 bytes, so 64 is enough for each.
    DWORD size = 64;
    BYTE buffer[64] = {};
    ASSERT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.data);
  }
}

TEST_F(RegistryTest, QueryFollowsTheSizeProtocol) {
  HKEY key = Create(u"Software\\Size");
  Set(key, u"Model", REG_SZ, WideTextBytes(u"Qelvo"));  // 12 bytes
  struct Case {
    bool withBuffer;
    DWORD bufferSize;
    LONG result;
    DWORD sizeAfter;
  } cases[] = {
      {false, 0, ERROR_SUCCESS, 12},   // no buffer: the size
      {true, 4, ERROR_MORE_DATA, 12},  // too small: the size and ERROR_MORE_DATA
      {true, 12, ERROR_SUCCESS, 12},   // exact
      {true, 100, ERROR_SUCCESS, 12},  // larger: the bytes written
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bufferSize);
    BYTE buffer[100];
    // The fill differs from the expected text, so a call that reports success without writing the
    // buffer fails the comparison.
    std::memset(buffer, 0xAA, sizeof buffer);
    DWORD size = c.bufferSize;
    DWORD type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Model", nullptr, &type, c.withBuffer ? buffer : nullptr, &size), c.result);
    EXPECT_EQ(size, c.sizeAfter);
    // The type is expected in each case, including the one where the buffer is too small.
    EXPECT_EQ(type, REG_SZ);
    if (c.result == ERROR_SUCCESS && c.withBuffer) {
      EXPECT_EQ(std::memcmp(buffer, u"Qelvo", 12), 0);
    }
  }
  BYTE buffer[4];
  // A buffer without a size is refused, since the call cannot know how much it may write.
  EXPECT_EQ(RegQueryValueExW(key, u"Model", nullptr, nullptr, buffer, nullptr), ERROR_INVALID_PARAMETER);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"Absent", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirWrittenCase) {
  HKEY key = Create(u"Software\\Names");
  struct Case {
    const char16_t* written;
    const char16_t* asked;
  } cases[] = {
      {u"QWorkflowDLL", u"qworkflowdll"},
      {u"Ärger", u"äRGER"},           // Latin-1
      {u"Łódź", u"łÓDŹ"},             // Latin Extended-A
      {u"Ωμέγα", u"ωΜέΓΑ"},           // Greek
      {u"Принтер", u"пРИНТЕР"},       // Cyrillic
  };
  for (const auto& c : cases) Set(key, c.written, REG_DWORD, {1, 0, 0, 0});
  for (const auto& c : cases) {
    DWORD size = 0;
    // Without a buffer only the size is asked for, so success here means that the name was found.
    EXPECT_EQ(RegQueryValueExW(key, c.asked, nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  }
  // Setting through another case changes the one value and keeps its name.
  Set(key, u"qworkflowdll", REG_DWORD, {2, 0, 0, 0});
  WCHAR name[32];
  DWORD nameLength = 32;
  DWORD value = 0;
  DWORD size = 4;
  // Index 0 is the value set first. Had the other spelling added a new value, it would come last
  // and this one would still hold 1.
  ASSERT_EQ(RegEnumValueW(key, 0, name, &nameLength, nullptr, nullptr, reinterpret_cast<LPBYTE>(&value), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name), u"QWorkflowDLL");
  EXPECT_EQ(value, 2u);

  Create(u"Software\\Names\\Sub Key");
  Key opened;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\names\\SUB KEY", 0, KEY_READ, &opened.handle),
            ERROR_SUCCESS);
}

TEST_F(RegistryTest, EnumerationListsSubkeysInNameOrderAndValuesInOrderOfSetting) {
  HKEY key = Create(u"Software\\Enum");
  // Created out of name order, so that a listing in order of creation would begin with beta and
  // fail.
  Create(u"Software\\Enum\\beta");
  Create(u"Software\\Enum\\Alpha");
  Create(u"Software\\Enum\\gamma");
  Set(key, u"z", REG_DWORD, {1, 0, 0, 0});
  Set(key, u"a", REG_DWORD, {2, 0, 0, 0});

  std::vector<std::u16string> subkeys;
  for (DWORD i = 0;; ++i) {
    WCHAR name[16];
    // Reset on each pass because the call replaces the capacity, which includes the terminator,
    // with the length, which does not: 16 goes in and 5 comes out for "Alpha".
    DWORD length = 16;
    LONG result = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (result == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(result, ERROR_SUCCESS);
    EXPECT_EQ(length, std::u16string(name).size());
    subkeys.emplace_back(name);
  }
  EXPECT_EQ(subkeys, (std::vector<std::u16string>{u"Alpha", u"beta", u"gamma"}));

  WCHAR small[3];
  DWORD smallLength = 3;  // "Alpha" needs 6 with its terminator
  EXPECT_EQ(RegEnumKeyExW(key, 0, small, &smallLength, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);

  WCHAR name[8];
  DWORD length = 8;
  ASSERT_EQ(RegEnumValueW(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // "z" was set before "a", so a listing sorted by name would fail here.
  EXPECT_EQ(std::u16string(name), u"z");
  // The call above left the name's length, 1, in this variable. Restoring the capacity makes the
  // index the only reason for the next call to fail.
  length = 8;
  EXPECT_EQ(RegEnumValueW(key, 2, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  DWORD subkeyCount = 0, maxSubkey = 0, valueCount = 0, maxValueName = 0, maxValue = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeyCount, &maxSubkey, nullptr, &valueCount,
                             &maxValueName, &maxValue, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeyCount, 3u);
  // Name lengths are in characters without the terminator, here 5 for "Alpha" and "gamma"; the
  // largest value below is in bytes.
  EXPECT_EQ(maxSubkey, 5u);
  EXPECT_EQ(valueCount, 2u);
  EXPECT_EQ(maxValueName, 1u);
  EXPECT_EQ(maxValue, 4u);
}

TEST_F(RegistryTest, ChangesThroughAReadOnlyKeyAreRefused) {
  HKEY writable = Create(u"Software\\ReadOnly");
  Set(writable, u"Kept", REG_DWORD, {7, 0, 0, 0});
  Key readOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ReadOnly", 0, KEY_READ, &readOnly.handle), ERROR_SUCCESS);
  DWORD one = 1;
  Key sub;
  EXPECT_EQ(RegSetValueExW(readOnly.handle, u"New", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValueW(readOnly.handle, u"Kept"), ERROR_ACCESS_DENIED);
  // The right to create a subkey is checked on the parent handle, so asking for full access to the
  // new key does not help.
  EXPECT_EQ(RegCreateKeyExW(readOnly.handle, u"Sub", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub.handle, nullptr),
            ERROR_ACCESS_DENIED);
  // A null subkey name means the contents of the key itself.
  EXPECT_EQ(RegDeleteTreeW(readOnly.handle, nullptr), ERROR_ACCESS_DENIED);

  // A key opened to write only cannot be read.
  Key writeOnly;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\ReadOnly", 0, KEY_SET_VALUE, &writeOnly.handle),
            ERROR_SUCCESS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(writeOnly.handle, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  // Access belongs to the handle, not the key: the same value can be read through the first
  // handle. This also shows that the refused deletions left it in place.
  EXPECT_EQ(RegQueryValueExW(writable, u"Kept", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeletingKeys) {
  HKEY root = Create(u"Software\\Delete");
  Create(u"Software\\Delete\\Leaf");
  Create(u"Software\\Delete\\Branch\\Twig");
  EXPECT_EQ(RegDeleteKeyW(root, u"Branch"), ERROR_ACCESS_DENIED);  // has a subkey
  EXPECT_EQ(RegDeleteKeyW(root, u"leaf"), ERROR_SUCCESS);
  // The key was already deleted under its lower-case spelling.
  EXPECT_EQ(RegDeleteKeyW(root, u"Leaf"), ERROR_FILE_NOT_FOUND);

  Key twig;
  // Opened before the tree is deleted, so that a live handle outlasts its key.
  ASSERT_EQ(RegOpenKeyExW(root, u"Branch\\Twig", 0, KEY_ALL_ACCESS, &twig.handle), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteTreeW(root, u"Branch"), ERROR_SUCCESS);
  DWORD one = 1;
  // The handle is still open but its key is gone, which gives a different error from the
  // ERROR_INVALID_HANDLE of a closed handle.
  EXPECT_EQ(RegSetValueExW(twig.handle, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_KEY_DELETED);

  Set(root, u"v", REG_DWORD, {1, 0, 0, 0});
  Create(u"Software\\Delete\\Again");
  EXPECT_EQ(RegDeleteTreeW(root, nullptr), ERROR_SUCCESS);  // empties the key, keeps it
  // Starting at 9 makes sure that the zeros expected below were written by the call.
  DWORD subkeys = 9, values = 9;
  ASSERT_EQ(RegQueryInfoKeyW(root, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 0u);
  EXPECT_EQ(values, 0u);
}

TEST_F(RegistryTest, GetValueRestrictsTypesAndTerminatesStrings) {
  HKEY key = Create(u"Software\\Get");
  DWORD four = 4;
  Set(key, u"Dword", REG_DWORD, BytesOf(&four, 4));
  Set(key, u"ShortDword", REG_DWORD, {1, 2});
  // Six bytes hold the three letters without a terminator; reading the value as a string has to
  // add one.
  Set(key, u"Unterminated", REG_SZ, BytesOf(u"abc", 6));
  Set(key, u"Binary4", REG_BINARY, {1, 0, 0, 0});
  // Must stay in scope until the reads below, because the stored text keeps the variable's name
  // and is expanded only when it is read.
  const testsupport::ScopedEnvironment home("REGISTRY_TEST_HOME", "/home/q");
  Set(key, u"Expand", REG_EXPAND_SZ, WideTextBytes(u"%REGISTRY_TEST_HOME%\\x %UNSET_REGISTRY_NAME%"));

  // RRF_RT_DWORD accepts REG_DWORD or REG_BINARY data of exactly 4 bytes, so Binary4 passes, while
  // the 2 bytes of ShortDword are a mismatch, as is Binary4 when 8 bytes are asked for. An
  // expanded string is reported as REG_SZ, and a name that is not set stays in the text as
  // written.
  struct Case {
    const char16_t* value;
    DWORD flags;
    LONG result;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {u"Dword", RRF_RT_REG_DWORD, ERROR_SUCCESS, REG_DWORD, BytesOf(&four, 4)},
      {u"Dword", RRF_RT_REG_SZ, ERROR_UNSUPPORTED_TYPE, 0, {}},
      {u"ShortDword", RRF_RT_DWORD, ERROR_DATATYPE_MISMATCH, 0, {}},
      {u"Binary4", RRF_RT_DWORD, ERROR_SUCCESS, REG_BINARY, {1, 0, 0, 0}},
      {u"Binary4", RRF_RT_QWORD, ERROR_DATATYPE_MISMATCH, 0, {}},
      {u"Unterminated", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ, WideTextBytes(u"abc")},
      {u"Expand", RRF_RT_REG_SZ, ERROR_SUCCESS, REG_SZ, WideTextBytes(u"/home/q\\x %UNSET_REGISTRY_NAME%")},
      {u"Expand", RRF_RT_ANY | RRF_NOEXPAND, ERROR_SUCCESS, REG_EXPAND_SZ,
       WideTextBytes(u"%REGISTRY_TEST_HOME%\\x %UNSET_REGISTRY_NAME%")},
      {u"Absent", RRF_RT_ANY, ERROR_FILE_NOT_FOUND, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
    BYTE buffer[128];
    DWORD size = sizeof buffer;
    DWORD type = 0;
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\Get", c.value, c.flags, &type, buffer, &size), c.result);
    // Type and data are not compared after an expected error, so the 0 and {} in those rows are
    // only fillers.
    if (c.result != ERROR_SUCCESS) continue;
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.data);
  }
  DWORD size = 0;
  // Here the value is reached through an open key with a null subkey, where the loop went through
  // the root and a path.
  EXPECT_EQ(RegGetValueW(key, nullptr, u"Unterminated", RRF_RT_REG_SZ, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 8u);  // with the terminator it adds
}

TEST_F(RegistryTest, HandlesAreCheckedAndClosedOnce) {
  HKEY key = Create(u"Software\\Handles");
  HKEY copy = key;
  // Takes the handle away from the fixture, which would otherwise close it again after the test.
  keys.back()->handle = nullptr;
  EXPECT_EQ(RegCloseKey(copy), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(copy), ERROR_INVALID_HANDLE);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(copy, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
  // Closing a predefined root succeeds, although it was never opened.
  EXPECT_EQ(RegCloseKey(HKEY_LOCAL_MACHINE), ERROR_SUCCESS);
  Key classes;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, u"x", 0, KEY_READ, &classes.handle), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, CurrentUserHiveIsPrivateToTheUser) {
  Key key;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software\\Qelvo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                            &key.handle, nullptr),
            ERROR_SUCCESS);
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key.handle, u"Width", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4), ERROR_SUCCESS);
  std::filesystem::path hive = machine.Path("registry/users/" + std::to_string(::geteuid()) + ".hive");
  // The key is still open at this point, so the set itself must have put the hive on disk, without
  // waiting for the close.
  ASSERT_TRUE(std::filesystem::exists(hive));
  auto permissions = std::filesystem::status(hive).permissions();
  // The mask keeps the read, write and execute bits of owner, group and others; the result must be
  // 0600.
  EXPECT_EQ(permissions & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The machine hive does not hold the user's values.
  Key machineKey;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo", 0, KEY_READ, &machineKey.handle),
            ERROR_FILE_NOT_FOUND);
}

}  // namespace
