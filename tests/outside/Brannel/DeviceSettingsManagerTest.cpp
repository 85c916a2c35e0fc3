// A printer's device settings: the model file's until some are stored in
// the printer's data, then those.
#include <gtest/gtest.h>

#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "platform/Spooler.h"
#include "tests/support/PrinterFixture.h"
#include "tests/support/SampleMachine.h"
#include "tests/support/TempMachineDirectory.h"

namespace {

using testsupport::OpenPrinterWithAllAccess;

class DeviceSettingsManagerTest : public ::testing::Test {
 protected:
  DeviceSettingsManagerTest() { testsupport::CopySampleMachine(m_machine); }
  testsupport::TempMachineDirectory m_machine;
};

TEST_F(DeviceSettingsManagerTest, TheModelFileGivesTheFirstDeviceSettings) {
  HANDLE printer = OpenPrinterWithAllAccess(u"Qelvo Office Colour");
  DeviceSettingsManager settings(printer);
  EXPECT_TRUE(settings.HasDeviceSettings());
  AttributeBytesIndexedList installed;
  ASSERT_TRUE(settings.GetCollectionFromAttributeBytes(926, installed));
  EXPECT_EQ(installed.GetOptionValue(263), 9401);
  EXPECT_EQ(installed.GetOptionValue(267), 8313) << "the device collates copies itself";
  EXPECT_EQ(installed.GetOptionValue(271), 7861);
  // Starts as true, so the false below must come from the call.
  bool found = true;
  // 5001 is what comes back for an id that is not there; the flag tells that from a stored value.
  EXPECT_EQ(settings.GetOptionValueFromAttributeBytes(486, &found), 5001);
  EXPECT_FALSE(found);

  ByteBuffer data;
  DWORD crc = 0;
  // The last argument decides whether the model file may stand in when nothing is stored: with
  // false the call fails, with true it succeeds.
  EXPECT_FALSE(DeviceSettingsManager::GetDeviceSettingsDataFromStorage(printer, data, crc, false))
      << "nothing is stored yet";
  ASSERT_TRUE(DeviceSettingsManager::GetDeviceSettingsDataFromStorage(printer, data, crc, true));
  // The CRC covers exactly the returned bytes, from the default start value.
  EXPECT_EQ(crc, Crc32::GetCrc(data.getLpbyte(), data.getDword()));
  ClosePrinter(printer);
}

TEST_F(DeviceSettingsManagerTest, StoredSettingsReplaceTheModelFiles) {
  HANDLE printer = OpenPrinterWithAllAccess(u"Qelvo Office Colour");
  ByteBuffer before;
  DWORD crcBefore = 0;
  ASSERT_TRUE(DeviceSettingsManager::GetDeviceSettingsDataFromStorage(printer, before, crcBefore, true));

  // Lists are built in the raw form and read back through the indexed one. The inner list is
  // filled before it is added under 926.
  AttributeBytesRawList installed;
  installed.AddOptionValue(263, 9400);
  AttributeBytesRawList stored;
  stored.AddOptionValue(486, 8620);
  stored.AddBooleanValue(822, true);
  stored.AddCollection(926, installed);
  ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(printer, stored), ERROR_SUCCESS);

  // Made after storing, so it reads the new settings.
  DeviceSettingsManager settings(printer);
  EXPECT_EQ(settings.GetOptionValueFromAttributeBytes(486), 8620);
  EXPECT_TRUE(settings.GetBooleanValueFromAttributeBytes(822));
  AttributeBytesIndexedList collection;
  ASSERT_TRUE(settings.GetCollectionFromAttributeBytes(926, collection));
  EXPECT_EQ(collection.GetOptionValue(263), 9400);
  // The model file gave 7861 for 271 in the first test. Getting 5001 shows that stored settings
  // are not merged with the model's, even within a collection.
  EXPECT_EQ(collection.GetOptionValue(271), 5001) << "the stored settings are all there is";

  ByteBuffer after;
  DWORD crcAfter = 0;
  // With false this succeeds now, since the data comes from storage.
  ASSERT_TRUE(DeviceSettingsManager::GetDeviceSettingsDataFromStorage(printer, after, crcAfter, false));
  EXPECT_NE(crcAfter, crcBefore);
  ClosePrinter(printer);
}

TEST_F(DeviceSettingsManagerTest, APrinterWithoutAModelHasNoDeviceSettings) {
  // A null handle leaves an empty list that can still be asked.
  DeviceSettingsManager settings(nullptr);
  EXPECT_FALSE(settings.HasDeviceSettings());
  EXPECT_TRUE(settings.IsAttributeBytesListEmpty());
}

}  // namespace
