// The registry between processes: what one process writes, another reads;
// writers at the same time lose nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The program that plays the other process; it must already be built into this directory when the
// tests run.
std::filesystem::path Peer() { return testsupport::BuildBinDirectory() / "RegistryPeer"; }

// Runs the peer to its end and returns what it printed. A non-zero exit is recorded with the
// peer's error text but does not stop the test, so the caller's comparison still runs.
std::string RunPeer(const std::vector<std::string>& arguments) {
  testsupport::ChildProcess child(Peer(), arguments);
  EXPECT_EQ(child.Wait(), 0) << child.Errors();
  return child.Output();
}

// Opens or creates the key for this one write and closes it again even when the set fails. The
// first error is returned.
LONG SetDword(HKEY root, const char16_t* key, const char16_t* name, DWORD value) {
  HKEY opened = nullptr;
  LONG error = RegCreateKeyExW(root, key, 0, nullptr, 0, KEY_WRITE, nullptr, &opened, nullptr);
  if (error != ERROR_SUCCESS) return error;
  error = RegSetValueExW(opened, name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
  RegCloseKey(opened);
  return error;
}

TEST(RegistryProcessTest, ASecondProcessReadsWhatThisOneWrote) {
  testsupport::TempMachineDirectory machine;
  // Four different bytes make the byte order visible: the peer prints them lowest first, as
  // 04030201.
  ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Software\\Qelvo\\Shared", u"Count", 0x01020304), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(HKEY_CURRENT_USER, u"Software\\Qelvo\\Wendak", u"Width", 640), ERROR_SUCCESS);
  const char16_t model[] = u"Qelvo";
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Qelvo\\Shared", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
  // sizeof counts the terminator, so 6 units of 2 bytes are stored as 12 bytes and the peer's dump
  // ends in 0000.
  ASSERT_EQ(RegSetValueExW(key, u"Model", 0, REG_SZ, reinterpret_cast<const BYTE*>(model), sizeof model),
            ERROR_SUCCESS);
  RegCloseKey(key);

  EXPECT_EQ(RunPeer({"read", "HKLM", "software\\qelvo\\shared", "count"}), "type=4 data=04030201\n");
  EXPECT_EQ(RunPeer({"read", "HKLM", "Software\\Qelvo\\Shared", "Model"}), "type=1 data=510065006c0076006f000000\n");
  EXPECT_EQ(RunPeer({"read", "HKCU", "Software\\Qelvo\\Wendak", "Width"}), "type=4 data=80020000\n");
  // Width was set under HKCU only. The peer prints error 2, ERROR_FILE_NOT_FOUND, yet must still
  // exit with 0, because RunPeer expects that.
  EXPECT_EQ(RunPeer({"read", "HKLM", "Software\\Qelvo\\Wendak", "Width"}), "error=2\n");
}

TEST(RegistryProcessTest, ThisProcessSeesWhatAnotherWroteThroughAnOpenKey) {
  testsupport::TempMachineDirectory machine;
  ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Software\\Seen", u"Value", 1), ERROR_SUCCESS);
  HKEY key = nullptr;
  // Opened once, before the peer's writes, and kept open through the loop. A handle that went on
  // serving the data it saw when opened would still return 1.
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Seen", 0, KEY_READ, &key), ERROR_SUCCESS);
  for (DWORD expected : {2u, 3u, 4u}) {
    // Each change by the other process is the same size as the last, and
    // may come within one tick of the file clock.
    RunPeer({"set-dword", "HKLM", "Software\\Seen", "Value", std::to_string(expected)});
    DWORD value = 0;
    DWORD size = 4;
    ASSERT_EQ(RegQueryValueExW(key, u"Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(value, expected);
  }
  RegCloseKey(key);
}

TEST(RegistryProcessTest, WritersAtTheSameTimeLoseNothing) {
  testsupport::TempMachineDirectory machine;
  constexpr int kCount = 150;
  auto first = std::make_unique<testsupport::ChildProcess>(
      Peer(), std::vector<std::string>{"write-many", "HKLM", "Software\\Busy", "first", std::to_string(kCount)});
  auto second = std::make_unique<testsupport::ChildProcess>(
      Peer(), std::vector<std::string>{"write-many", "HKLM", "Software\\Busy", "second", std::to_string(kCount)});
  for (int i = 0; i < kCount; ++i) {
    // The last two letters make each name unique: 0 gives "hereaa", 27 gives "herebb" and 149
    // gives "heretf".
    ASSERT_EQ(SetDword(HKEY_LOCAL_MACHINE, u"Software\\Busy", (u"here" + std::u16string(1, u'a' + i % 26) +
                                                                   std::u16string(1, u'a' + i / 26)).c_str(),
                       static_cast<DWORD>(i)),
              ERROR_SUCCESS);
  }
  // Both peers must have finished before the count, which would otherwise depend on how far they
  // had got.
  ASSERT_EQ(first->Wait(), 0) << first->Errors();
  ASSERT_EQ(second->Wait(), 0) << second->Errors();

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Busy", 0, KEY_READ, &key), ERROR_SUCCESS);
  DWORD values = 0;
  ASSERT_EQ(RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  // Three writers with 150 names each and no name in common make 450; a change lost to another
  // writer would leave fewer.
  EXPECT_EQ(values, 3u * kCount);
  for (const char16_t* prefix : {u"first", u"second"}) {
    for (int i = 0; i < kCount; ++i) {
      std::u16string name = prefix;
      for (char c : std::to_string(i)) name.push_back(static_cast<char16_t>(c));
      DWORD value = 0;
      DWORD size = 4;
      ASSERT_EQ(RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size),
                ERROR_SUCCESS);
      EXPECT_EQ(value, static_cast<DWORD>(i));
    }
  }
  RegCloseKey(key);
}

}  // namespace
