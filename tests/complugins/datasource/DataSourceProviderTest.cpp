// The data-source caches: the data model's blocks kept per printer, valid
// while the device's installed options stay as they were when a block was
// stored.
#include <gtest/gtest.h>

#include "complugins/datasource/DataSourceProvider.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "tests/support/ByteBuilders.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/ReportRecorder.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

// The empty override leaves the provider without any set-up of its own, so the tests exercise just
// the inherited cache operations.
class TestProvider final : public DataSourceProvider {
 public:
  void InitializeDataSourceProvider() override {}
};

using testsupport::TextBuffer;

// Nests option 263 with the given tray value inside collection 926 and stores it as the printer's
// device settings. Passing another tray value changes the installed options, which is how a test
// makes a block stale. A failed ASSERT leaves just this helper, and the calling test goes on.
void StoreInstalledOptions(HANDLE hPrinter, LONG tray) {
  AttributeBytesRawList installed;
  installed.AddOptionValue(263, tray);
  AttributeBytesRawList settings;
  settings.AddCollection(926, installed);
  ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(hPrinter, settings), ERROR_SUCCESS);
}

void SetModel(HANDLE hPrinter, const std::u16string& model) {
  // SetPrinterDataW takes its size in bytes, so the text is turned into bytes first and
  // data.size() needs no doubling.
  const std::vector<BYTE> data = testsupport::WideTextBytes(model);
  ASSERT_EQ(SetPrinterDataW(hPrinter, u"qUPDCurrentModel", REG_SZ, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
}

class DataSourceProviderTest : public ::testing::Test {
 protected:
  DataSourceProviderTest() {
    testsupport::CopySampleMachine(m_machine);
    m_hPrinter = testsupport::OpenPrinterWithAllAccess(u"Qelvo Office Colour");
  }
  ~DataSourceProviderTest() override { ClosePrinter(m_hPrinter); }

  // Declared first, so the directory exists before the constructor copies the sample machine into
  // it and is removed last, after the handle is closed and the provider destroyed.
  testsupport::TempMachineDirectory m_machine;
  HANDLE m_hPrinter = nullptr;
  TestProvider m_provider;
};

// The validity checks have three answers: -1 when nothing can be compared, 0 for a stale block and
// 1 for a valid one.
TEST_F(DataSourceProviderTest, AFreshPrinterHasNoValidBlock) {
  testsupport::ReportRecorder reports;
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), -1);
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), -1);
  EXPECT_FALSE(reports.TracesFrom("DataSourceProvider::IsValidBlock").empty()) << "the missing block is traced";
  // The buffer starts filled, so an empty result proves that reading a missing block clears the
  // caller's buffer.
  ByteBuffer block = TextBuffer("left");
  m_provider.GetDataModelInfoNuggetsCache(m_hPrinter, block);
  EXPECT_TRUE(block.isEmpty());
}

TEST_F(DataSourceProviderTest, AStoredBlockIsValidUntilTheInstalledOptionsChange) {
  m_provider.SetDataModelInfoNuggetsCache(m_hPrinter, TextBuffer("nuggets"));
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1);
  ByteBuffer block;
  m_provider.GetDataModelInfoNuggetsCache(m_hPrinter, block);
  EXPECT_EQ(block, TextBuffer("nuggets"));

  testsupport::ReportRecorder reports;
  StoreInstalledOptions(m_hPrinter, 9400);
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 0);
  EXPECT_FALSE(reports.TracesFrom("DataSourceProvider::IsValidBlock").empty()) << "the stale block is traced";

  // Storing again records the present options, so the answer goes from 0 back to 1.
  m_provider.SetDataModelInfoNuggetsCache(m_hPrinter, TextBuffer("nuggets 2"));
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1);
}

TEST_F(DataSourceProviderTest, AChangedAutoConfigurationRecordMakesTheBlocksStale) {
  // Settings must be stored first: without them the state check answers -1, and the later change
  // to 0 could not be seen.
  StoreInstalledOptions(m_hPrinter, 9401);
  m_provider.SetDataModelStateCache(m_hPrinter, TextBuffer("state"));
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), 1);
  // Another component writes the record into the printer's cache.
  DataCache cache(m_hPrinter, u"IP_10.0.0.20", true, 0, false);
  ASSERT_TRUE(cache.SetCachedValue(u"QAutoConfig", TextBuffer("auto configuration")));
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), 0);
}

TEST_F(DataSourceProviderTest, BothBlocksShareOneStoredCrc) {
  // Without stored device settings only the nuggets may count the model's.
  m_provider.SetDataModelInfoNuggetsCache(m_hPrinter, TextBuffer("nuggets"));
  // Storing the state while no settings exist must not spoil the CRC that the nuggets already rely
  // on, so they still answer 1 below.
  m_provider.SetDataModelStateCache(m_hPrinter, TextBuffer("state"));
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), -1) << "the state cannot tell without stored settings";
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1);

  StoreInstalledOptions(m_hPrinter, 9401);
  // Only the state is stored after the options changed, yet the nuggets count as valid too,
  // because the one CRC both are compared with has been renewed.
  m_provider.SetDataModelStateCache(m_hPrinter, TextBuffer("state"));
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), 1);
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1);

  m_provider.DeleteDataModelInfoNuggetsCache(m_hPrinter);
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), -1);
  EXPECT_EQ(m_provider.IsValidDataModelStateCache(m_hPrinter), -1) << "the shared CRC went with the nuggets";
  ByteBuffer state;
  // Reading does not depend on validity: the check has just answered -1, but the bytes still come
  // back.
  m_provider.GetDataModelStateCache(m_hPrinter, state);
  EXPECT_EQ(state, TextBuffer("state")) << "the state block itself stays";
}

TEST_F(DataSourceProviderTest, ThePortAndTheInstalledModelChooseTheCache) {
  m_provider.SetDataModelInfoNuggetsCache(m_hPrinter, TextBuffer("colour"));
  HANDLE mono = testsupport::OpenPrinterWithAllAccess(u"Qelvo Mono Compact");
  TestProvider monoProvider;
  EXPECT_EQ(monoProvider.IsValidDataModelInfoNuggetsCache(mono), -1) << "another port, another cache";

  TestProvider sameProvider;
  EXPECT_EQ(sameProvider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1) << "the cache outlives its provider";
  // The printer keeps its port, so the model alone leads to another cache. The answer is -1 for a
  // block not found there, not 0 for a stale one.
  SetModel(m_hPrinter, u"Qelvo Colour Office 4600");
  TestProvider afterModelChange;
  EXPECT_EQ(afterModelChange.IsValidDataModelInfoNuggetsCache(m_hPrinter), -1) << "a new model, a new cache";
  ClosePrinter(mono);
}

TEST_F(DataSourceProviderTest, ReleasingTheCacheKeepsItsValues) {
  m_provider.SetDataModelInfoNuggetsCache(m_hPrinter, TextBuffer("nuggets"));
  // The same provider object is asked again after the release, so it must be able to reach the
  // stored values anew.
  m_provider.ReleaseDataCache();
  EXPECT_EQ(m_provider.IsValidDataModelInfoNuggetsCache(m_hPrinter), 1);
}

// A null printer handle is accepted: storing does nothing, and both checks answer -1 as they do
// for a missing block.
TEST(DataSourceProviderWithoutPrinter, EveryOperationIsWithoutEffect) {
  testsupport::TempMachineDirectory machine;
  TestProvider provider;
  provider.SetDataModelInfoNuggetsCache(nullptr, TextBuffer("x"));
  EXPECT_EQ(provider.IsValidDataModelInfoNuggetsCache(nullptr), -1);
  EXPECT_EQ(provider.IsValidDataModelStateCache(nullptr), -1);
}

}  // namespace
