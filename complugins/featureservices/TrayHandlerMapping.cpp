// The stored tray mapping of a TrayHandler: read when its checksum changed,
// written whole, and reloaded against the data model's trays.
#include <algorithm>
#include <cstring>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "complugins/featureservices/TrayHandler.h"
#include "complugins/featureservices/TrayMappingBlob.h"
#include "outside/Brannel/CabCompressedBuffer.h"
#include "outside/Brannel/Printer.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/FeatureServices.h"
#include "outside/Coldra/SettingIdentifier.h"
#include "outside/Coldra/SettingsServices.h"
#include "platform/Registry.h"

using namespace featureservices;

namespace {

// Moves the tray mapping between m_MappingEntries and two printer-data values, the compressed blob
// and its checksum. Reading fetches the checksum first and goes on to the blob only when the
// entries in memory may be stale. Writing packs the entries, stores both values and discards the
// capability caches. A tray value is stored as its stable name and looked up again on reading.
// Reloading reads, tells the feature services and then filters the entries in memory only.
constexpr const WCHAR* TRAY_MAPPINGS_VALUE = u"TrayMappings";
constexpr const WCHAR* TRAY_MAPPING_CRC_VALUE = u"TrayMappingCRC";

// The stored checksum: the value's first 4 bytes, 0 when it cannot be read.
DWORD ReadStoredChecksum(Printer& printer) {
  const BYTE* data =
      printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          TRAY_MAPPING_CRC_VALUE);
  // The size belongs to the read just made, so it must be taken before another value is read
  // through the same Printer.
  if (data == nullptr || printer.GetPrinterDataSize() < sizeof(DWORD)) return 0;
  DWORD checksum = 0;
  std::memcpy(&checksum, data, sizeof checksum);
  return checksum;
}

}  // namespace

void TrayHandler::ReadTrayMappings() {
  if (!IsPrinterHandleValid()) {
    m_MappingEntries.clear();
    return;
  }
  Printer printer(m_hPrinter);
  const DWORD storedChecksum = ReadStoredChecksum(printer);
  // Equal checksums alone prove nothing: m_dwMappingCrc is 0 at the start and after a refused
  // blob, and a missing checksum also reads as 0. Hence the test for entries.
  if (!m_MappingEntries.empty() && m_dwMappingCrc == storedChecksum) return;

  ++m_dwMappingBlobReads;
  std::optional<TrayMappingContent> content;
  const BYTE* stored =
      printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          TRAY_MAPPINGS_VALUE);
  if (stored != nullptr) {
    ByteBuffer blob;
    // The limit is 46092 bytes, a header of 524 plus 256 entries of 178, so a small stored value
    // cannot expand without bound.
    CabCompressedBuffer::UncompressBuffer(stored, printer.GetPrinterDataSize(), blob, TRAY_MAPPING_MAX_BYTES);
    // The parser accepts only a blob whose checksum is the stored one.
    content = ParseTrayMappingBlob(capabilities::ValueBytes(blob), storedChecksum);
    m_dwMappingCrc = content ? storedChecksum : 0;
  }

  // The old entries go even when the blob is missing or refused; m_sDriverEmulation then keeps its
  // former value.
  m_MappingEntries.clear();
  if (!content) return;
  m_sDriverEmulation = content->driverEmulation;
  m_MappingEntries.reserve(content->entries.size());
  for (const StoredTrayMapping& stored_entry : content->entries) {
    _tag_InputBinRec entry{};
    entry.wMsBinId = stored_entry.wMsBinId;
    ValueId tray;
    // A stable name the data model does not know becomes the automatic tray, 7165, so the bin
    // keeps its entry and its name.
    entry.dwValueEnum = ValueId::DoesValueIdExist(FEAT_INPUT_TRAYS_COL, stored_entry.valueName, &tray)
                            ? static_cast<DWORD>(tray.GetValueEnum())
                            : static_cast<DWORD>(VAL_AUTOMATIC_TRAY);
    capabilities::WriteName(entry.szName, stored_entry.trayName.Str());
    m_MappingEntries.push_back(entry);
  }
}

bool TrayHandler::WriteTrayMappings(const CQString& driverEmulation) {
  if (!IsPrinterHandleValid() || !Printer::TestPrinterHandle(m_hPrinter)) return false;
  Printer printer(m_hPrinter);

  TrayMappingContent content;
  content.driverEmulation = driverEmulation;
  for (const _tag_InputBinRec& entry : m_MappingEntries)
    content.entries.push_back({entry.wMsBinId, ValueId(static_cast<int>(entry.dwValueEnum)).GetAsVrskString(),
                               capabilities::ReadName(entry.szName)});
  const std::optional<std::vector<BYTE>> blob = BuildTrayMappingBlob(content);
  // More than 256 entries end here, before either printer-data value is touched.
  if (!blob) return false;
  ByteBuffer compressed;
  if (!CabCompressedBuffer::CompressBuffer(blob->data(), static_cast<DWORD>(blob->size()), compressed, -1))
    return false;
  // The checksum is the first field of the uncompressed blob, so both stored values carry the same
  // number.
  DWORD checksum = 0;
  std::memcpy(&checksum, blob->data(), sizeof checksum);
  // The two values are written one after the other. A reader that fetches the blob in between
  // finds a checksum that does not match, ends with no entries and tries again at its next call.
  printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      TRAY_MAPPINGS_VALUE, REG_BINARY, compressed.getLpbyte(), compressed.getDword());
  printer.Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      TRAY_MAPPING_CRC_VALUE, REG_DWORD, reinterpret_cast<const BYTE*>(&checksum), sizeof checksum);

  // The bins the caches hold were built under the old mapping: delete them
  // so that they are made afresh, even while cache writes are suppressed.
  if (m_pCapabilities != nullptr) {
    const bool fSuppressed = m_pCapabilities->SetSuppressCapabilityCacheWrites(false);
    m_pCapabilities->DeleteCapabilityCaches();
    m_pCapabilities->SetSuppressCapabilityCacheWrites(fSuppressed);
  }
  // m_dwMappingCrc is left alone, so a changed stored checksum makes the next ReadTrayMappings
  // read the mapping back.
  m_sDriverEmulation = driverEmulation;
  return true;
}

void TrayHandler::ReloadTrayMappings() {
  ClearTrays();
  ReadTrayMappings();
  if (m_pFeatureServices != nullptr) m_pFeatureServices->TrayMappingsReloaded();
  SettingsServices* pSettings = GetSettingsServices();
  // Without settings services there is no list to compare with, and all entries stay.
  if (pSettings == nullptr || m_MappingEntries.empty()) return;
  const ListOfValuesSettingsReference offered = pSettings->GetAllowedValues(SettingIdentifier(210, 193));
  std::erase_if(m_MappingEntries, [&](const _tag_InputBinRec& entry) {
    return !offered.IsValueIdInList(ValueId(static_cast<int>(entry.dwValueEnum)));
  });
}
