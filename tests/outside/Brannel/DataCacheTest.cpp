// DataCache: named values of a printer that outlive the process, in one
// file of the machine directory per cache name, written whole and atomically.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "outside/Brannel/DataCache.h"
#include "outside/Brannel/DataCacheFile.h"
#include "platform/MachineDirectory.h"
#include "platform/Spooler.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"
#include "tests/support/TestFiles.h"

namespace {

using testsupport::TextBuffer;

class DataCacheTest : public ::testing::Test {
 protected:
  DataCacheTest() {
    testsupport::CopySampleMachine(m_machine);
    EXPECT_TRUE(OpenPrinterW(u"Qelvo Office Colour", &m_hPrinter, nullptr));
  }
  // The handle is closed before m_machine goes away, as members are destroyed after the destructor
  // body.
  ~DataCacheTest() override { ClosePrinter(m_hPrinter); }

  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
};

TEST_F(DataCacheTest, ValuesOutliveTheObjectAndReachEveryOpenerOfTheName) {
  {
    DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 0x1234, true);
    ASSERT_TRUE(cache.IsValid());
    // Building the object creates no cache; the first stored value does.
    EXPECT_FALSE(cache.DoesCacheExist());
    EXPECT_TRUE(cache.SetCachedValue(u"QDataModelState", TextBuffer("state")));
    EXPECT_TRUE(cache.SetCachedValue(u"QInstallableOptionsState", -7));
    EXPECT_EQ(cache.GetCurrentCRC(), 0x1234u);
  }
  // The first object is gone by now, so what follows comes from the file.
  DataCache again(m_hPrinter, u"IP_10.0.0.20", true, 0x1234, true);
  EXPECT_TRUE(again.DoesCacheExist());
  ByteBuffer value;
  FILETIME written{};
  ASSERT_TRUE(again.GetCachedBytesValue(u"QDataModelState", value, &written));
  EXPECT_EQ(value, TextBuffer("state"));
  // The struct starts at zero and a present-day time has a nonzero high half, so this shows that
  // the time was filled in.
  EXPECT_NE(written.dwHighDateTime, 0u);
  EXPECT_EQ(again.GetCachedLongValue(u"QInstallableOptionsState", -1), -7);
  // A value is read only in the kind it was written.
  EXPECT_EQ(again.GetCachedLongValue(u"QDataModelState", 99), 99);
  EXPECT_FALSE(again.GetCachedBytesValue(u"QInstallableOptionsState", value));
}

TEST_F(DataCacheTest, AnAbsentValueEmptiesTheBufferUnlessAskedToKeepIt) {
  DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 1, true);
  ByteBuffer value = TextBuffer("before");
  EXPECT_FALSE(cache.GetCachedBytesValue(u"QDataModelInfoNuggets", value, nullptr, true));
  EXPECT_EQ(value, TextBuffer("before"));
  EXPECT_FALSE(cache.GetCachedBytesValue(u"QDataModelInfoNuggets", value));
  EXPECT_TRUE(value.isEmpty());
}

// The file carries one identity CRC. A reader with another CRC sees no values, and its first write
// replaces the whole content: after 200 writes B, the value A stored under 100 is gone for both.
TEST_F(DataCacheTest, AnotherIdentityCrcStartsTheCacheAfresh) {
  DataCache first(m_hPrinter, u"IP_10.0.0.20", true, 100, true);
  ASSERT_TRUE(first.SetCachedValue(u"A", TextBuffer("one")));
  DataCache otherModel(m_hPrinter, u"IP_10.0.0.20", true, 200, true);
  ByteBuffer value;
  EXPECT_FALSE(otherModel.GetCachedBytesValue(u"A", value)) << "values of another identity are not seen";
  ASSERT_TRUE(otherModel.SetCachedValue(u"B", TextBuffer("two")));
  EXPECT_FALSE(first.GetCachedBytesValue(u"B", value)) << "the old identity's values are gone";
  EXPECT_FALSE(otherModel.GetCachedBytesValue(u"A", value));
  // An opener that does not care for the identity sees what is there, and
  // its changes keep the identity.
  DataCache any(m_hPrinter, u"IP_10.0.0.20", true, 300, false);
  EXPECT_TRUE(any.GetCachedBytesValue(u"B", value));
  ASSERT_TRUE(any.SetCachedValue(u"C", TextBuffer("three")));
  // Had the write of C stamped 300 on the file, this opener with 200 would no longer find B or C.
  EXPECT_TRUE(otherModel.GetCachedBytesValue(u"B", value));
  EXPECT_TRUE(otherModel.GetCachedBytesValue(u"C", value));
}

TEST_F(DataCacheTest, DeletingRemovesTheNamedValuesOrTheWholeCache) {
  DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 5, true);
  ASSERT_TRUE(cache.SetCachedValue(u"QDataModelInfoNuggets", TextBuffer("n")));
  ASSERT_TRUE(cache.SetCachedValue(u"QInstallableOptionsState", 42));
  ASSERT_TRUE(cache.SetCachedValue(u"QAutoConfig", TextBuffer("auto")));
  // An unknown name in the list does not make the call fail. The second argument chooses between
  // the named values and the whole cache, file included.
  EXPECT_TRUE(cache.DeleteCache({u"QDataModelInfoNuggets", u"QInstallableOptionsState", u"NotThere"}, false));
  ByteBuffer value;
  EXPECT_FALSE(cache.GetCachedBytesValue(u"QDataModelInfoNuggets", value));
  EXPECT_EQ(cache.GetCachedLongValue(u"QInstallableOptionsState", -1), -1);
  EXPECT_TRUE(cache.GetCachedBytesValue(u"QAutoConfig", value)) << "other values stay";
  EXPECT_TRUE(cache.DeleteCache({}, true));
  EXPECT_FALSE(cache.DoesCacheExist());
  EXPECT_FALSE(std::filesystem::exists(cache.GetStoragePath()));
}

TEST_F(DataCacheTest, CacheNamesNeverLeaveTheCacheFolder) {
  const std::filesystem::path folder = platform::MachinePath("datacache");
  // Names that would climb, be absolute, be a share path or be empty must each turn into one file
  // directly in the folder.
  for (const char16_t* name : {u"../../escape", u"\\\\server\\queue", u"/etc/passwd", u"..", u""}) {
    DataCache cache(m_hPrinter, name, true, 9, true);
    ASSERT_TRUE(cache.IsValid());
    ASSERT_TRUE(cache.SetCachedValue(u"V", TextBuffer("x")));
    EXPECT_EQ(cache.GetStoragePath().parent_path(), folder);
    EXPECT_TRUE(std::filesystem::exists(cache.GetStoragePath()));
  }
  // Taken as a path from the cache folder, ../../escape would land beside the machine root.
  EXPECT_FALSE(std::filesystem::exists(m_machine.Root().parent_path() / "escape.cache"));
}

TEST_F(DataCacheTest, CachesOfOneNameInDifferentHivesNeverMeet) {
  DataCache general(m_hPrinter, u"IP_10.0.0.20", true, 100, true);
  // The hive adds a folder level, so equal names with CRCs 100 and 200 get separate files, and
  // writing one does not clear the other.
  DataCache capabilities(m_hPrinter, DataCache::HIVE_PRINTER_CAPABILITIES, u"IP_10.0.0.20", true, 200, true);
  ASSERT_TRUE(general.SetCachedValue(u"QDataModelState", TextBuffer("model")));
  ASSERT_TRUE(capabilities.SetCachedValue(u"QCapsFlags", 0x2000));
  EXPECT_NE(general.GetStoragePath(), capabilities.GetStoragePath());
  EXPECT_EQ(capabilities.GetStoragePath().parent_path().parent_path(), platform::MachinePath("datacache"));
  ByteBuffer value;
  EXPECT_TRUE(general.GetCachedBytesValue(u"QDataModelState", value)) << "another identity in another hive";
  // With false the named value itself must be there; with true the name is ignored and the cache
  // as a whole counts.
  EXPECT_TRUE(capabilities.DoesCacheExist(u"QCapsFlags", false));
  EXPECT_FALSE(capabilities.DoesCacheExist(u"QDataModelState", false));
  EXPECT_TRUE(capabilities.DoesCacheExist(u"NotThere", true)) << "the whole cache";
  DataCache otherIdentity(m_hPrinter, DataCache::HIVE_PRINTER_CAPABILITIES, u"IP_10.0.0.20", true, 300, true);
  EXPECT_FALSE(otherIdentity.DoesCacheExist(u"QCapsFlags", false));
}

TEST_F(DataCacheTest, ADamagedFileReadsAsEmptyAndIsReplacedByTheNextWrite) {
  DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 5, true);
  ASSERT_TRUE(cache.SetCachedValue(u"A", TextBuffer("kept")));
  std::string bytes = testsupport::ReadWholeFile(cache.GetStoragePath());
  for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t{3}}) {
    testsupport::WriteWholeFile(cache.GetStoragePath(), std::string_view(bytes).substr(0, cut));
    ByteBuffer value;
    EXPECT_FALSE(cache.GetCachedBytesValue(u"A", value)) << "a file cut to " << cut << " bytes";
  }
  // The length is right this time, so the damage can be found by checking the content alone.
  bytes[20] ^= 0x40;  // one flipped bit inside the values
  testsupport::WriteWholeFile(cache.GetStoragePath(), bytes);
  ByteBuffer value;
  EXPECT_FALSE(cache.GetCachedBytesValue(u"A", value));
  // The writer must cope with the unreadable file it finds instead of failing on it.
  ASSERT_TRUE(cache.SetCachedValue(u"B", TextBuffer("new")));
  EXPECT_TRUE(cache.GetCachedBytesValue(u"B", value));
}

// Each write replaces the whole file, so the read, change and write of one value must not
// interleave with another process's: otherwise the later file would lack a value the other had
// just added. With 40 values each, all 80 must be found at the end.
TEST_F(DataCacheTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int VALUES_PER_PROCESS = 40;
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  const char* prefix = child == 0 ? "child" : "parent";
  {
    DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 5, true);
    for (int i = 0; i < VALUES_PER_PROCESS; ++i) {
      const std::string name = std::string(prefix) + std::to_string(i);
      // The child cannot report through the test framework of its parent, so its failure goes into
      // the exit code. A failed write in the parent shows up in the read-back below.
      if (!cache.SetCachedValue(CQString(name.c_str()), i) && child == 0) _exit(2);
    }
  }
  // The child ends here without running destructors or exit handlers, which leaves the shared
  // temporary directory and the test run to the parent.
  if (child == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 5, true);
  for (const char* who : {"child", "parent"}) {
    for (int i = 0; i < VALUES_PER_PROCESS; ++i) {
      const std::string name = std::string(who) + std::to_string(i);
      // The fallback -1 is outside 0 to 39, so a lost value cannot pass for a stored one.
      EXPECT_EQ(cache.GetCachedLongValue(CQString(name.c_str()), -1), i) << name;
    }
  }
}

TEST_F(DataCacheTest, ACacheWithoutAPrinterOrMachineDirectoryDoesNothing) {
  DataCache noPrinter(nullptr, u"IP_10.0.0.20", true, 5, true);
  EXPECT_FALSE(noPrinter.IsValid());
  EXPECT_FALSE(noPrinter.SetCachedValue(u"A", TextBuffer("x")));
  ByteBuffer value;
  EXPECT_FALSE(noPrinter.GetCachedBytesValue(u"A", value));
  // The caller's own fallback comes back, so no validity check is needed before reading.
  EXPECT_EQ(noPrinter.GetCachedLongValue(u"A", 17), 17);
}

TEST(DataCacheFile, EncodesAndDecodesEveryValueKind) {
  DataCacheContent content;
  content.dwIdentityCrc = 0xCAFEBABE;
  content.values[u"bytes"] = DataCacheValue{DataCacheValue::Kind::Bytes, FILETIME{1, 2}, TextBuffer("abc")};
  content.values[u"empty"] = DataCacheValue{DataCacheValue::Kind::Bytes, FILETIME{3, 4}, ByteBuffer()};
  // A number is held as bytes as well; the kind tells the two apart.
  content.values[u"number"] = DataCacheValue{DataCacheValue::Kind::Number, FILETIME{5, 6}, ByteBuffer::createFromLongValue(-2)};
  const std::vector<BYTE> encoded = DataCacheFile::Encode(content);
  const std::optional<DataCacheContent> decoded = DataCacheFile::Decode(encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->dwIdentityCrc, 0xCAFEBABEu);
  ASSERT_EQ(decoded->values.size(), 3u);
  EXPECT_EQ(decoded->values.at(u"bytes").data, TextBuffer("abc"));
  // An empty value is still an entry, not an absent one.
  EXPECT_TRUE(decoded->values.at(u"empty").data.isEmpty());
  EXPECT_EQ(decoded->values.at(u"number").data.getAsLongValue(), -2);
  EXPECT_EQ(decoded->values.at(u"number").ftWritten.dwHighDateTime, 6u);
  // Decode refuses even one spare byte after a complete form.
  std::vector<BYTE> longer = encoded;
  longer.push_back(0);
  EXPECT_FALSE(DataCacheFile::Decode(longer).has_value());
}

}  // namespace
