// A second process on the tray mapping of the test printer (the machine
// directory comes with PLATFORM_MACHINE_DIR):
//
//   TrayMappingPeer write   stores bin 1 -> tray-1 "Upper", bin 260 -> tray-2
//                           "Lower" under "Peer emulation"
//   TrayMappingPeer read    reads the stored mapping and prints
//                           "emulation=<name>" and one "bin=<n> value=<n>
//                           name=<name>" line per entry (UTF-8)
#include <cstdio>
#include <string>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/featureservices/TrayHandler.h"
#include "platform/Spooler.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/complugins/featureservices/FeatureServicesFixture.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string mode = argv[1];
  PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
  HANDLE hPrinter = nullptr;
  if (!OpenPrinterW(capabilitytest::kPrinterName, &hPrinter, &defaults)) return 3;
  // The names of the tray values.
  featureservicestest::TestModel();
  int result = 0;
  {
    TrayHandler handler(hPrinter, nullptr, nullptr, nullptr);
    if (mode == "write") {
      handler.m_MappingEntries = {featureservicestest::MappingEntry(1, featureservicestest::VAL_TRAY_1, u"Upper"),
                                  featureservicestest::MappingEntry(260, featureservicestest::VAL_TRAY_2, u"Lower")};
      result = handler.WriteTrayMappings(CQString(u"Peer emulation")) ? 0 : 4;
    } else if (mode == "read") {
      handler.ReadTrayMappings();
      std::printf("emulation=%s\n", handler.m_sDriverEmulation.ToUtf8().c_str());
      for (const _tag_InputBinRec& entry : handler.m_MappingEntries)
        std::printf("bin=%u value=%u name=%s\n", static_cast<unsigned>(entry.wMsBinId),
                    static_cast<unsigned>(entry.dwValueEnum), capabilities::ReadName(entry.szName).ToUtf8().c_str());
    } else {
      result = 2;
    }
  }
  ClosePrinter(hPrinter);
  return result;
}
