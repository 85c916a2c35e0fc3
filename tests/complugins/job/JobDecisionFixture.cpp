/*
 * Builds one PostScript colour printer per test and fills in what the job decisions read. SetUp
 * empties the devmode caches before UseDriverBits makes the printer and opens both handles. The
 * setters need that order: SetDeviceSettings writes through the admin handle, while SetJob and
 * SetDevmodeUserName write into the devmode block the fixture owns. TearDown closes the handles.
 */
#include "tests/complugins/job/JobDecisionFixture.h"

#include <string>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/GlobalCaches.h"
#include "platform/Spooler.h"
#include "tests/complugins/devmode/JobSettings.h"
#include "tests/support/PrinterFixture.h"

namespace jobdecisiontest {

void JobDecisionFixture::SetUp() {
  GlobalCaches::ClearQDevmodeCaches();
  UseDriverBits(kDriverBits);
}

void JobDecisionFixture::TearDown() { ClosePrinters(); }

void JobDecisionFixture::UseDriverBits(ULONGLONG bits) {
  // The handles are closed before the printer is made again and opened afresh below. On the call
  // from SetUp both are still null, so nothing is closed.
  ClosePrinters();
  // One driver per set of bits, so no description read before is reused.
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  // With kDriverBits (0xA02) the name ends in 2562.
  driver.name = u"Job Decisions Driver " + std::u16string(CQString(std::to_string(bits).c_str()).View());
  driver.capabilities = bits;
  platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(kPrinter);
  printer.driver = driver.name;
  testsupport::AddPrinter(printer, driver);
  OpenPrinters();
}

void JobDecisionFixture::SetDeviceSettings(const AttributeBytesRawList& settings) {
  ASSERT_EQ(DeviceSettingsManager::StoreDeviceSettingsInStorage(m_hAdmin, settings), ERROR_SUCCESS);
}

void JobDecisionFixture::SetJob(const AttributeBytesRawList& job) { devmodetest::StoreJobSettings(m_devmode, job); }

void JobDecisionFixture::SetDevmodeUserName(const CQString& name) {
  QDevmode writer(m_devmode.Get());
  writer.StoreItem(DEVMODE_KEY_USER_NAME, ByteBuffer(name));
  ASSERT_TRUE(writer.GenerateBinary());
}

void JobDecisionFixture::OpenPrinters() {
  ASSERT_TRUE(OpenPrinterW(kPrinter, &m_hPrinter, nullptr));
  m_hAdmin = testsupport::OpenPrinterWithAllAccess(kPrinter);
}

void JobDecisionFixture::ClosePrinters() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  if (m_hAdmin != nullptr) ClosePrinter(m_hAdmin);
  // Nulling both lets ClosePrinters run again without closing a handle twice.
  m_hPrinter = m_hAdmin = nullptr;
}

}  // namespace jobdecisiontest
