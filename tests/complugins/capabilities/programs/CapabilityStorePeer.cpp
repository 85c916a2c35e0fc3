// A second process on the capability store of the test printer (the
// machine directory comes with PLATFORM_MACHINE_DIR):
//
//   CapabilityStorePeer write      writes a paper, a bin and a device record
//   CapabilityStorePeer validate   validates them and reads them back
//
// Both print "forms-crc=<hex>" (the CRC of the spooler's forms database as
// this process computes it); validate prints "paper=<hex> bins=<hex>
// devcaps=<hex>" (the results) and "bin-name=<name>".
#include <cstdio>
#include <memory>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "platform/Spooler.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"

using namespace capabilities;

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(capabilitytest::kPrinterName, &hPrinter, &defaults)) return 3;
  int result = 0;
  {
    MSDeviceCapabilities object;
    object.Initialize(hPrinter, 2);
    const DWORD formsCrc = object.RefreshFormsDBCRC();
    std::printf("forms-crc=%08x\n", formsCrc);
    if (mode == "write") {
      object.SetForceCapabilityCacheWrites(true);
      PaperCapsValue paper;
      paper.header.dwFormsCrc = formsCrc;
      paper.header.dwCustomFormsCrc = object.GetCustomFormsCRC();
      paper.records.resize(1);
      paper.records[0].wPaperId = 9;
      WriteName(paper.records[0].szName, u"A4");
      BinCapsValue bins;
      bins.records.resize(1);
      bins.records[0].wBinId = 15;
      WriteName(bins.records[0].szName, u"Automatically select");
      object.StoreRebuiltRecord(MSDeviceCapabilities::SLOT_PAPER,
                                std::make_unique<ByteBuffer>(paper.Write(PaperCapsLayout(), 0)));
      object.StoreRebuiltRecord(MSDeviceCapabilities::SLOT_BINS,
                                std::make_unique<ByteBuffer>(bins.Write(BinCapsLayout(), 0)));
      object.StoreRebuiltRecord(MSDeviceCapabilities::SLOT_DEVCAPS,
                                std::make_unique<ByteBuffer>(WriteDevCaps(DevCapsRecord{}, 0)));
      object.WriteChangedCapabilityCaches();
    } else if (mode == "validate") {
      const HRESULT paper = object.ValidateCache(2, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP);
      const HRESULT bins = object.ValidateCache(6, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP);
      const HRESULT devcaps = object.ValidateCache(4, MSDeviceCapabilities::VALIDATE_LOAD_VERIFY_AND_KEEP);
      std::printf("paper=%08x bins=%08x devcaps=%08x\n", static_cast<unsigned>(paper), static_cast<unsigned>(bins),
                  static_cast<unsigned>(devcaps));
      if (const ByteBuffer* record = object.GetRecord(MSDeviceCapabilities::SLOT_BINS)) {
        if (auto value = BinCapsValue::Read(BinCapsLayout(), ValueBytes(*record)); value && !value->records.empty()) {
          std::printf("bin-name=%s\n", ReadName(value->records[0].szName).ToUtf8().c_str());
        }
      }
    } else {
      result = 2;
    }
  }
  ClosePrinter(hPrinter);
  std::fflush(stdout);
  return result;
}
