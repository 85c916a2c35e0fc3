#include "platform/RegistryTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryHiveFormat.h"
#include "platform/TextConversion.h"
#include "tests/support/SettingNames.h"

namespace {

using platform::registry::RegistryKeyNode;

using testsupport::AsciiUpperCase;
using testsupport::SettingName;

constexpr int kValueCount = 20000;

std::vector<BYTE> DataOf(int index) { return {static_cast<BYTE>(index), static_cast<BYTE>(index >> 8)}; }

// Checks that the key's values are exactly `expected` (indices into SettingName),
// in that order, and that each is found by its name in upper case.
void ExpectValues(const RegistryKeyNode& key, const std::vector<int>& expected) {
  ASSERT_EQ(key.Values().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(key.Values()[i].name, SettingName(expected[i])) << "position " << i;
    const platform::registry::RegistryValue* found = key.FindValue(AsciiUpperCase(SettingName(expected[i])));
    ASSERT_EQ(found, &key.Values()[i]) << "value " << expected[i];
    ASSERT_EQ(found->data, DataOf(expected[i]));
  }
}

// Many values in one key, set in a shuffled order: enumeration keeps the
// order of first setting, through changes, removals, copies and the hive
// file, and every look-up by name (in any case) finds the right value.
TEST(RegistryTreeTest, ManyValuesKeepTheirOrderAndAreFoundByName) {
  std::vector<int> order(kValueCount);
  for (int i = 0; i < kValueCount; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(20240611));

  RegistryKeyNode key;  // a root, so that it can be a hive of its own
  for (int index : order) key.SetValue(SettingName(index), REG_BINARY, DataOf(index));
  ASSERT_NO_FATAL_FAILURE(ExpectValues(key, order));
  EXPECT_EQ(key.FindValue(u"Setting"), nullptr);
  EXPECT_EQ(key.FindValue(SettingName(kValueCount)), nullptr);

  // Setting an existing value under another case changes it in place and
  // keeps its name as first written.
  const int changed = order[kValueCount / 2];
  key.SetValue(AsciiUpperCase(SettingName(changed)), REG_DWORD, DataOf(changed));
  ASSERT_NO_FATAL_FAILURE(ExpectValues(key, order));
  EXPECT_EQ(key.FindValue(SettingName(changed))->type, REG_DWORD);

  // Removals at the end, in the middle and at the front (last to first, so
  // each position still holds); the rest keep their order, and a removed
  // name set again goes to the end.
  for (std::size_t position : {order.size() - 1, order.size() / 2, order.size() / 3, std::size_t{0}}) {
    const int removed = order[position];
    ASSERT_TRUE(key.RemoveValue(AsciiUpperCase(SettingName(removed))));
    EXPECT_FALSE(key.RemoveValue(SettingName(removed)));
    EXPECT_EQ(key.FindValue(SettingName(removed)), nullptr);
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(position));
  }
  const int readded = order[10];
  ASSERT_TRUE(key.RemoveValue(SettingName(readded)));
  order.erase(order.begin() + 10);
  key.SetValue(SettingName(readded), REG_BINARY, DataOf(readded));
  order.push_back(readded);
  ASSERT_NO_FATAL_FAILURE(ExpectValues(key, order));

  RegistryKeyNode copy(key);
  key.Clear();
  EXPECT_EQ(key.FindValue(SettingName(readded)), nullptr);
  ASSERT_NO_FATAL_FAILURE(ExpectValues(copy, order));

  std::vector<BYTE> file = platform::registry::SerializeHive(copy);
  RegistryKeyNode read;
  ASSERT_EQ(platform::registry::ParseHive(file, read), ERROR_SUCCESS);
  ASSERT_NO_FATAL_FAILURE(ExpectValues(read, order));
  EXPECT_EQ(platform::registry::SerializeHive(read), file);
}

// Look-ups fold case as name comparison does, in every alphabet it covers,
// and nothing more.
TEST(RegistryTreeTest, ValuesAreFoundWithoutCaseAsNamesCompare) {
  struct Case {
    std::u16string_view written;
    std::u16string_view asked;
    bool found;
  } cases[] = {
      {u"Setting", u"sETTING", true},  {u"ÀÉÎÕÜ", u"àéîõü", true}, {u"ŁŚŹŻ", u"łśźż", true},
      {u"ΑΒΓΩ", u"αβγω", true},         {u"ЁЖЯ", u"ёжя", true},     {u"", u"", true},
      {u"İ", u"i", false},               {u"ı", u"I", false},        {u"Setting", u"Setting ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.written) + " / " + platform::Utf16ToUtf8(c.asked));
    RegistryKeyNode key;
    for (int i = 0; i < 100; ++i) key.SetValue(SettingName(i), REG_BINARY, DataOf(i));
    key.SetValue(c.written, REG_SZ, {});
    const platform::registry::RegistryValue* value = key.FindValue(c.asked);
    if (c.found) {
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(value->name, c.written);
    } else {
      EXPECT_EQ(value, nullptr);
    }
  }
}

}  // namespace
