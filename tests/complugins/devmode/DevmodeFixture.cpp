/*
 * Builds the input of the devmode tests in memory and registers the printers they open. A
 * TestDevmode lays the public part, the core part and an optional block one behind another in a
 * single buffer, and finds each part from dmSize and the stored core size. Blocks are assembled
 * separately as plain bytes and then copied in, so a test can also place a damaged one.
 */
#include "complugins/devmode/UnalignedAccess.h"
#include "tests/complugins/devmode/DevmodeFixture.h"

#include <cstring>
#include <stdexcept>

#include "outside/Brannel/Crc32.h"
#include "platform/SpoolerPrinters.h"
#include "platform/TextConversion.h"
#include "tests/support/PrinterFixture.h"

namespace devmodetest {

namespace {

}  // namespace

std::vector<BYTE> MakeBlockBytes(const std::vector<BlockItem>& items, bool fComputeCrc) {
  std::vector<BYTE> block(QPrivateDevmodeLayout::SIZE, 0);
  unaligned::StoreDword(block.data() + 0, 5956);
  std::memcpy(block.data() + 4, "1NLQ", 4);
  unaligned::StoreDword(block.data() + 8, 1);
  unaligned::StoreDword(block.data() + 12, 5900);
  unaligned::StoreWord(block.data() + 60, static_cast<WORD>(items.size()));
  // Items are packed without padding: a 4-byte value at 62 fills 62 to 69, and the next item
  // starts at 70. All items together must fit into the block.
  size_t at = 62;
  for (const BlockItem& item : items) {
    unaligned::StoreWord(block.data() + at, item.id);
    unaligned::StoreWord(block.data() + at + 2, static_cast<WORD>(item.value.size()));
    if (!item.value.empty()) std::memcpy(block.data() + at + 4, item.value.data(), item.value.size());
    at += 4 + item.value.size();
  }
  // Comes last because the CRC covers the count and the items: 60 + 5896 = 5956. Its own field at
  // 56 lies outside that range and stays 0 when no CRC is wanted.
  if (fComputeCrc) unaligned::StoreDword(block.data() + 56, Crc32::GetCrc(block.data() + 60, 5896));
  return block;
}

TestDevmode::TestDevmode(CoreLayout layout, WORD coreSize, bool fWithBlock, WORD tail) {
  if (coreSize == 0) coreSize = layout == CoreLayout::PostScript ? POSTSCRIPT_CORE_SIZE : UNIDRV_CORE_SIZE;
  m_coreSize = coreSize;
  // For example, a Unidrv devmode without a block and with a tail of 10 has 564 + 0 + 10 = 574
  // private bytes. The sum must fit the WORD dmDriverExtra.
  const size_t extra = coreSize + (fWithBlock ? QPrivateDevmodeLayout::SIZE : 0) + tail;
  m_size = sizeof(DEVMODEW) + extra;
  // Rounds up to whole 8-byte units, so 793 bytes take 100 of them.
  m_storage.assign((m_size + 7) / 8, 0);
  DEVMODEW* dm = Get();
  std::memcpy(dm->dmDeviceName, u"Qelvo Office Colour", sizeof(u"Qelvo Office Colour"));
  dm->dmSpecVersion = DM_SPECVERSION;
  // Must be set before any core or block access, since Core() adds dmSize to the start; while it
  // is 0, those writes would land in the public part.
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmDriverExtra = static_cast<WORD>(extra);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_DUPLEX | DM_FORMNAME;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmCopies = 1;
  dm->dmColor = DMCOLOR_COLOR;
  dm->dmDuplex = DMDUP_SIMPLEX;
  dm->dmPrintQuality = 600;
  dm->dmYResolution = 600;
  std::memcpy(dm->dmFormName, u"A4", sizeof(u"A4"));
  WriteCoreWord(layout == CoreLayout::PostScript ? 114 : 8, coreSize);
  if (fWithBlock) WriteBlock(MakeBlockBytes({}, false));
}

void TestDevmode::WriteBlock(const std::vector<BYTE>& block) {
  std::memcpy(BlockBytes(), block.data(), block.size());
}

std::vector<BYTE> TestDevmode::ReadBlock() {
  // Needs a devmode with a whole block's room behind the core part.
  return std::vector<BYTE>(BlockBytes(), BlockBytes() + QPrivateDevmodeLayout::SIZE);
}

WORD TestDevmode::ReadCoreWord(size_t offset) {
  WORD value;
  std::memcpy(&value, Core() + offset, sizeof value);
  return value;
}

void TestDevmode::WriteCoreWord(size_t offset, WORD value) { std::memcpy(Core() + offset, &value, sizeof value); }

TestPrinter::TestPrinter(ULONGLONG capabilities) {
  platform::PrinterDriverDescription driver = testsupport::TestDriverDescription();
  driver.name = u"Qelvo Test Driver";
  driver.capabilities = capabilities;
  platform::PrinterDefinition printer = testsupport::TestPrinterDefinition(u"Qelvo Devmode Test");
  // The printer refers to its driver by name, so both must carry the same one.
  printer.driver = driver.name;
  testsupport::AddPrinter(printer, driver);
  if (!OpenPrinterW(u"Qelvo Devmode Test", &m_hPrinter, nullptr)) {
    // The destructor does not run after this throw, but no handle is open then, and the machine
    // directory member is still cleaned up.
    throw std::runtime_error("the test printer does not open");
  }
}

TestPrinter::~TestPrinter() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

}  // namespace devmodetest
