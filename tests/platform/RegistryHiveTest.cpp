/*
 * Checks the registry's hive file: its byte format, and how the registry calls behave when the
 * file on disk is damaged, reached through a link or owned by someone else. The Put helpers build
 * a body record by record, WithHeader wraps it, and tests write such files over a real hive that
 * the fixture made through the registry calls. The next call must then see the new content, as
 * nothing is reloaded by hand. Other tests stay in memory and use ParseHive, SerializeHive and
 * HiveChecksum directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/RegistryHiveFormat.h"
#include "platform/RegistryHives.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using platform::registry::RegistryKeyNode;
using testsupport::AppendLittleEndian;
using testsupport::ReadFileBytes;
using testsupport::WriteWholeFile;

// A hive file around a hand-made body, with a correct header and checksum,
// so that only the body's own checks can find what is wrong with it.
std::vector<BYTE> WithHeader(const std::vector<BYTE>& body) {
  // The header is 8 bytes of magic, version 1 and the size 32 in 4 bytes each, the body's length
  // in 8, its checksum in 4 and 4 zero bytes: 8 + 4 + 4 + 8 + 4 + 4 = 32. The checksum covers the
  // body alone, so damage to the header has to be found by other checks.
  std::vector<BYTE> file = {'Q', 'R', 'E', 'G', 'H', 'I', 'V', 'E'};
  AppendLittleEndian(file, 1, 4);
  AppendLittleEndian(file, 32, 4);
  AppendLittleEndian(file, body.size(), 8);
  AppendLittleEndian(file, platform::registry::HiveChecksum(body), 4);
  AppendLittleEndian(file, 0, 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

void PutName(std::vector<BYTE>& body, std::u16string_view name) {
  // The length counts UTF-16 units and takes 2 bytes; the units follow, low byte first, without a
  // closing zero.
  AppendLittleEndian(body, name.size(), 2);
  for (char16_t c : name) AppendLittleEndian(body, c, 2);
}

// A key record with the given value and subkey counts, its name given; the
// value records and subkey records follow it.
void PutKey(std::vector<BYTE>& body, std::u16string_view name, std::uint32_t values, std::uint32_t subkeys) {
  PutName(body, name);
  // The key's last write time, left at zero.
  AppendLittleEndian(body, 0, 8);
  AppendLittleEndian(body, values, 4);
  AppendLittleEndian(body, subkeys, 4);
}

// A REG_DWORD value record.
void PutDwordValue(std::vector<BYTE>& body, std::u16string_view name, DWORD value) {
  PutName(body, name);
  AppendLittleEndian(body, REG_DWORD, 4);
  // The length of the data that follows it.
  AppendLittleEndian(body, 4, 4);
  AppendLittleEndian(body, value, 4);
}

// A body whose root holds the given values, then empty subkeys, each
// listed in the order given.
std::vector<BYTE> RootWith(std::initializer_list<std::u16string_view> values,
                           std::initializer_list<std::u16string_view> subkeys) {
  std::vector<BYTE> body;
  // The counts stand ahead of the records, so they have to agree with what the loops append, and
  // values have to come before subkeys.
  PutKey(body, u"", static_cast<std::uint32_t>(values.size()), static_cast<std::uint32_t>(subkeys.size()));
  for (std::u16string_view value : values) PutDwordValue(body, value, 1);
  for (std::u16string_view subkey : subkeys) PutKey(body, subkey, 0, 0);
  return body;
}

std::vector<BYTE> DeeplyNested(int depth) {
  std::vector<BYTE> body;
  PutKey(body, u"", 0, 1);
  // Each k announces one subkey, except the last. A depth of 2 gives the root with 1, a k with 1
  // and a k with 0. The root announces its subkey in any case, so the depth must be at least 1.
  for (int i = 0; i < depth; ++i) PutKey(body, u"k", 0, i + 1 < depth ? 1 : 0);
  return body;
}

class RegistryHiveTest : public ::testing::Test {
 protected:
  // Makes a valid hive on disk by creating a key and a value through the registry calls, then
  // keeps its path and bytes. The machine member is built before SetUp runs, so these calls
  // already work in the temporary directory. If an ASSERT fails here, the test body does not run.
  void SetUp() override {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    DWORD value = 42;
    ASSERT_EQ(RegSetValueExW(key, u"Answer", 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    hive = platform::registry::MachineHiveFile();
    good = ReadFileBytes(hive);
    ASSERT_FALSE(good.empty());
  }

  testsupport::TempMachineDirectory machine;
  std::filesystem::path hive;
  // The bytes of the intact hive: damaged files are made from copies of it, and writing it back
  // serves as the repair.
  std::vector<BYTE> good;
};

TEST_F(RegistryHiveTest, ACorruptHiveIsReportedAndNeverWrittenOver) {
  auto flipped = [&](std::size_t offset) {
    std::vector<BYTE> bytes = good;
    // One changed bit must be enough to be noticed.
    bytes[offset] ^= 0x40;
    return bytes;
  };
  auto cut = [&](std::size_t size) { return std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(size)); };
  std::vector<BYTE> hugeCount;
  // Announces 4294967295 values, but the body ends right after the counts. The checksum is
  // correct, so the reader has to hold the count against the bytes that are left.
  PutKey(hugeCount, u"", 0xFFFFFFFF, 0);
  std::vector<BYTE> trailing = good;
  trailing.push_back(0);
  std::vector<BYTE> newerVersion = good;
  // Byte 8 comes right after the magic and is the lowest byte of the version.
  newerVersion[8] = 2;
  // Damage to the header, length or checksum is made from good, while the faulty bodies get a
  // correct header. Names that differ only in case count as alike. In c, a, b, A the two alike do
  // not stand side by side, so comparing neighbours in the file would miss them; the same goes for
  // Name, other, nAME.
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty file", {}},
      {"cut inside the header", cut(10)},
      {"last byte missing", cut(good.size() - 1)},
      {"a byte of the body changed", flipped(good.size() - 3)},
      {"bad magic", flipped(0)},
      {"a newer format version", newerVersion},
      {"a byte after the body", trailing},
      {"a value count past the end", WithHeader(hugeCount)},
      {"keys nested too deep", WithHeader(DeeplyNested(600))},
      {"two values named alike", WithHeader(RootWith({u"Name", u"other", u"nAME"}, {}))},
      {"two subkeys named alike", WithHeader(RootWith({}, {u"Ab", u"aB"}))},
      {"a subkey named again after one out of order", WithHeader(RootWith({}, {u"c", u"a", u"b", u"A"}))},
      {"a subkey with an empty name", WithHeader(RootWith({}, {u"a", u""}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(hive, c.bytes);
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
    DWORD size = 0;
    // Asks the root itself, which needs no key opened before, and must still report the damage
    // instead of a missing value.
    EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"x", nullptr, nullptr, nullptr, &size), ERROR_REGISTRY_CORRUPT);
    DWORD one = 1;
    // Writing has to fail as well: saving after a failed read would replace the file and lose what
    // might still be recovered from it.
    EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(ReadFileBytes(hive), c.bytes);  // left as it was for repair
  }
  // Nesting up to the limit is fine.
  WriteWholeFile(hive, WithHeader(DeeplyNested(512)));
  DWORD subkeys = 0;
  EXPECT_EQ(RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // The root has one direct subkey; the other 511 lie below it.
  EXPECT_EQ(subkeys, 1u);
  // Putting the good file back repairs the registry.
  WriteWholeFile(hive, good);
  DWORD answer = 0;
  DWORD size = 4;
  // The handle is the same as before, so a failed read must not be remembered once the file has
  // been replaced.
  EXPECT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo", u"Answer", RRF_RT_DWORD, nullptr, &answer, &size),
            ERROR_SUCCESS);
  EXPECT_EQ(answer, 42u);
}

TEST_F(RegistryHiveTest, SerializedTreesReadBackEqual) {
  RegistryKeyNode root;
  RegistryKeyNode& printer = root.AddSubkey(u"PrinterDriverData");
  // Setting the values and adding the subkey below must leave this time as it is, since the last
  // check expects it unchanged.
  printer.SetLastWriteTime(0x01D9000000000000ull);
  printer.SetValue(u"qUPDCurrentModel", REG_SZ, {'Q', 0, 0, 0});
  // The empty name is that of the key's default value, here without data.
  printer.SetValue(u"", REG_BINARY, {});
  // Covers a type without a name and 70000 bytes of data, more than a 2-byte length could tell.
  printer.AddSubkey(u"Ünïcode ключ").SetValue(u"x", 0x99, std::vector<BYTE>(70000, 0x5A));
  std::vector<BYTE> bytes = platform::registry::SerializeHive(root);
  RegistryKeyNode read;
  ASSERT_EQ(platform::registry::ParseHive(bytes, read), ERROR_SUCCESS);
  // Comparing the bytes spares a walk through both trees, and shows that writing the same tree
  // twice gives the same file.
  EXPECT_EQ(platform::registry::SerializeHive(read), bytes);
  // Looking up without regard to case must also work beyond ASCII, here for Ü, Ï and Cyrillic
  // letters.
  const RegistryKeyNode* sub = read.Find({u"printerdriverdata", u"ÜNÏCODE КЛЮЧ"});
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(sub->FindValue(u"X"), nullptr);
  EXPECT_EQ(sub->FindValue(u"X")->data.size(), 70000u);
  EXPECT_EQ(read.FindSubkey(u"PrinterDriverData")->LastWriteTime(), 0x01D9000000000000ull);
}

TEST_F(RegistryHiveTest, SubkeysListedOutOfOrderAreEnumeratedInNameOrder) {
  // The order ignores case: c, B, a, D comes out as aBcD, where plain character codes would give
  // BDac.
  WriteWholeFile(hive, WithHeader(RootWith({u"z", u"A", u"m"}, {u"c", u"B", u"a", u"D"})));
  std::u16string names;
  WCHAR name[16];
  for (DWORD index = 0;; ++index) {
    // Set anew in each round, because the call overwrites it with the length of the name it found.
    DWORD length = 16;
    if (RegEnumKeyExW(HKEY_LOCAL_MACHINE, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names += name;
  }
  EXPECT_EQ(names, u"aBcD");
  names.clear();  // values keep the file's order
  for (DWORD index = 0;; ++index) {
    DWORD length = 16;
    if (RegEnumValueW(HKEY_LOCAL_MACHINE, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
      break;
    }
    names += name;
  }
  EXPECT_EQ(names, u"zAm");
}

TEST_F(RegistryHiveTest, AHiveOfAnotherUserOrBehindALinkIsRefused) {
  // The machine hive through a symbolic link is refused, and so is writing.
  std::filesystem::path elsewhere = machine.Path("elsewhere.hive");
  // The file behind the link is the intact hive, so the link alone can be the reason for the
  // refusal.
  std::filesystem::rename(hive, elsewhere);
  std::filesystem::create_symlink(elsewhere, hive);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(HKEY_LOCAL_MACHINE, u"x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  // This removes the link and not the file it points to, which then goes back to its place.
  std::filesystem::remove(hive);
  std::filesystem::rename(elsewhere, hive);

  // Stands after the link checks, so that those run for any user.
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  HKEY key = nullptr;
  // SetUp made the machine hive only; creating a key here makes the current user's hive as well.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);
  std::filesystem::path userHive = platform::registry::CurrentUserHiveFile();
  // The test runs as root from here on, so 4242 is another user. Root could read the file all the
  // same; the refusal has to come from looking at its owner.
  ASSERT_EQ(::chown(userHive.c_str(), 4242, 4242), 0);
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_ACCESS_DENIED);
  DWORD one = 1;
  EXPECT_EQ(RegSetValueExW(HKEY_CURRENT_USER, u"x", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
            ERROR_ACCESS_DENIED);
}

// The checksum is zlib's CRC-32; its check value pins it, so that hives
// already on disk keep matching.
TEST(RegistryHiveFormatTest, ChecksumIsTheStandardCrc32) {
  const std::string check = "123456789";
  EXPECT_EQ(platform::registry::HiveChecksum({reinterpret_cast<const BYTE*>(check.data()), check.size()}), 0xCBF43926u);
  // No bytes give 0, so an empty body has a checksum too.
  EXPECT_EQ(platform::registry::HiveChecksum({}), 0u);
}

// A hive file as stored on disk: key "Qelvo" (last written 0x01DA123456789ABC)
// with the values "zeta" (REG_DWORD 1), "Alpha" (REG_SZ "x") and "Ü"
// (REG_BINARY AB), in that order, and the empty subkeys "A" and "b". It
// reads as that tree and writes back byte for byte.
TEST(RegistryHiveFormatTest, AStoredHiveReadsAndWritesBackUnchanged) {
  // Fixed bytes and not ones made by SerializeHive: if reader and writer changed the format
  // together, a round trip would still succeed, but this test would fail.
  const std::vector<BYTE> stored = {
      0x51, 0x52, 0x45, 0x47, 0x48, 0x49, 0x56, 0x45, 0x01, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00,  //
      0x91, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x6D, 0x2B, 0xC1, 0x00, 0x00, 0x00, 0x00,  //
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00,  //
      0x00, 0x00, 0x05, 0x00, 0x51, 0x00, 0x65, 0x00, 0x6C, 0x00, 0x76, 0x00, 0x6F, 0x00, 0xBC, 0x9A,  //
      0x78, 0x56, 0x34, 0x12, 0xDA, 0x01, 0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00,  //
      0x7A, 0x00, 0x65, 0x00, 0x74, 0x00, 0x61, 0x00, 0x04, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x05, 0x00, 0x41, 0x00, 0x6C, 0x00, 0x70, 0x00, 0x68, 0x00, 0x61, 0x00,  //
      0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00, 0x01, 0x00, 0xDC, 0x00,  //
      0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xAB, 0x01, 0x00, 0x41, 0x00, 0x00, 0x00, 0x00,  //
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x62,  //
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
      0x00,
  };
  RegistryKeyNode root;
  ASSERT_EQ(platform::registry::ParseHive(stored, root), ERROR_SUCCESS);
  const RegistryKeyNode* key = root.FindSubkey(u"QELVO");
  ASSERT_NE(key, nullptr);
  EXPECT_EQ(key->LastWriteTime(), 0x01DA123456789ABCull);
  ASSERT_EQ(key->Values().size(), 3u);
  // Values keep the order of the file, so zeta stays ahead of Alpha.
  EXPECT_EQ(key->Values()[0].name, u"zeta");
  EXPECT_EQ(key->Values()[1].name, u"Alpha");
  EXPECT_EQ(key->Values()[2].name, u"Ü");
  ASSERT_NE(key->FindValue(u"ü"), nullptr);
  EXPECT_EQ(key->FindValue(u"ü")->data, std::vector<BYTE>{0xAB});
  ASSERT_EQ(key->Subkeys().size(), 2u);
  EXPECT_EQ(key->Subkeys()[0]->Name(), u"A");
  EXPECT_EQ(key->Subkeys()[1]->Name(), u"b");
  // The write time and the order of the values have to survive reading for the bytes to come out
  // the same.
  EXPECT_EQ(platform::registry::SerializeHive(root), stored);
}

}  // namespace
