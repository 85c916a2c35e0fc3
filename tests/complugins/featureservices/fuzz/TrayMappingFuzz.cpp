// Any stored tray mapping: the bytes of "TrayMappings" and the value of
// "TrayMappingCRC" as any writer of the printer's data may leave them, read
// by a new tray handler. Half of the inputs are taken as an uncompressed
// blob, compressed and stored with their true checksum, so the parser
// behind the checksum is reached; the sanitizer configuration turns any
// read past a field or a blob into a failure.
//
// An input: one mode byte (even: stored as given, the next 4 bytes the
// checksum; odd: an uncompressed blob), then the bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "complugins/featureservices/TrayHandler.h"
#include "complugins/featureservices/TrayMappingBlob.h"
#include "outside/Brannel/CabCompressedBuffer.h"
#include "outside/Brannel/Printer.h"
#include "platform/Registry.h"
#include "tests/complugins/capabilities/CapabilityTestPrinter.h"
#include "tests/support/fuzz/FuzzTarget.h"

namespace {

capabilitytest::CapabilityTestPrinter& ThePrinter() {
  static capabilitytest::CapabilityTestPrinter printer;  // one machine directory for the run
  return printer;
}

void Store(const char16_t* name, DWORD type, const std::vector<BYTE>& bytes) {
  Printer printer(ThePrinter().Handle());
  printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      CQString(name), type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::string Blob(DWORD count, std::size_t entries) {
  featureservices::TrayMappingContent content;
  content.driverEmulation = CQString(u"Seed emulation");
  for (std::size_t i = 0; i < entries; ++i)
    content.entries.push_back({static_cast<WORD>(i + 1), CQString(u"tray-1"), CQString(u"Seed tray")});
  std::vector<BYTE> blob = *featureservices::BuildTrayMappingBlob(content);
  std::memcpy(blob.data() + 4, &count, 4);
  return std::string(1, '\1') + std::string(blob.begin(), blob.end());
}

}  // namespace

std::vector<std::string> FuzzSeedInputs() {
  return {Blob(2, 2), Blob(0, 0), Blob(0x01700000, 1), std::string("\0\1\2\3\4\5\6\7", 8)};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool fBlob = (data[0] & 1) != 0;
  std::vector<BYTE> stored;
  DWORD checksum = 0;
  if (fBlob) {
    const std::span<const BYTE> blob(data + 1, size - 1);
    ByteBuffer compressed;
    CabCompressedBuffer::CompressBuffer(blob.data(), static_cast<DWORD>(blob.size()), compressed, -1);
    stored = compressed.bytes();
    checksum = featureservices::ComputeTrayMappingChecksum(blob);
  } else {
    if (size >= 5) std::memcpy(&checksum, data + 1, 4);
    if (size > 5) stored.assign(data + 5, data + size);
  }
  Store(u"TrayMappings", REG_BINARY, stored);
  std::vector<BYTE> crc(4);
  std::memcpy(crc.data(), &checksum, 4);
  Store(u"TrayMappingCRC", REG_DWORD, crc);

  TrayHandler handler(ThePrinter().Handle(), nullptr, nullptr, nullptr);
  handler.ReadTrayMappings();
  if (handler.m_MappingEntries.size() > featureservices::TRAY_MAPPING_MAX_ENTRIES) std::abort();
  return 0;
}
