/*
 * Keeps two byte blocks per printer and tells whether the device configuration has changed since
 * they were stored. The public operations only choose a value name, and where needed the nuggets
 * flag, for four shared helpers, which all reach the store through EnsureDataCache. SetBlock
 * writes the block and then a checksum of the current configuration; IsValidBlock computes that
 * checksum again and compares. GetBlock makes no such comparison, so a caller that needs current
 * data has to run the validity test first.
 */
#include "complugins/datasource/DataSourceProvider.h"

#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/DeviceSettingsManager.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"

namespace {

constexpr const WCHAR* MODEL_KEY = u"PrinterDriverData";
constexpr const WCHAR* MODEL_VALUE = u"qUPDCurrentModel";

DWORD ContinueCrcOverText(const CQString& text, DWORD crc) {
  // The CRC runs over bytes while GetLength counts characters: two characters give 4 bytes.
  // Passing the previous CRC in chains several texts into one value.
  return Crc32::GetCrc(text.GetString(), static_cast<DWORD>(text.GetLength() * sizeof(WCHAR)), crc);
}

}  // namespace

DataSourceProvider::~DataSourceProvider() = default;

DataCache* DataSourceProvider::EnsureDataCache(HANDLE hPrinter) {
  // An existing cache is returned without a look at hPrinter, so ReleaseDataCache must come before
  // a switch to another printer.
  if (m_pDataCache) return m_pDataCache.get();
  Printer printer(hPrinter);
  const CQString portName = printer.GetPortName();
  const CQString cacheName = QelvoUtilities::GetPrinterPortNameCompatibleWithRegistryAndFiles(hPrinter, false);
  if (cacheName.IsEmpty()) return nullptr;
  // The cache follows both the port and the installed model.
  DWORD crc = ContinueCrcOverText(portName, 0);
  crc = ContinueCrcOverText(printer.GetPrinterDataString(MODEL_KEY, MODEL_VALUE), crc);
  auto cache = std::make_unique<DataCache>(hPrinter, cacheName, true, crc, true);
  if (!cache->IsValid()) return nullptr;
  // Kept only once it has proved valid; after a failure the member stays null and the next call
  // tries again.
  m_pDataCache = std::move(cache);
  return m_pDataCache.get();
}

bool DataSourceProvider::ComputeInstalledOptionsCrc(HANDLE hPrinter, DataCache& cache, bool fNuggets, DWORD& crc) {
  ByteBuffer settings;
  DWORD settingsCrc = 0;
  if (!DeviceSettingsManager::GetDeviceSettingsDataFromStorage(hPrinter, settings, settingsCrc, fNuggets) ||
      settings.isEmpty()) {
    return false;
  }
  ByteBuffer autoConfig;
  cache.GetCachedBytesValue(AUTO_CONFIG_VALUE, autoConfig);
  // Seeding with the settings' CRC makes one value depend on both inputs. A missing
  // auto-configuration record is no failure; only the device settings decide the return value.
  crc = Crc32::GetCrc(autoConfig.getLpbyte(), autoConfig.getDword(), settingsCrc);
  return true;
}

void DataSourceProvider::SetBlock(HANDLE hPrinter, const WCHAR* valueName, const ByteBuffer& bytes, bool fNuggets) {
  DataCache* cache = EnsureDataCache(hPrinter);
  if (cache == nullptr) return;
  cache->SetCachedValue(valueName, bytes);
  DWORD crc = 0;
  if (ComputeInstalledOptionsCrc(hPrinter, *cache, fNuggets, crc)) {
    cache->SetCachedValue(INSTALLED_OPTIONS_CRC_VALUE, static_cast<LONG>(crc));
  }
}

LONG DataSourceProvider::IsValidBlock(HANDLE hPrinter, const WCHAR* valueName, bool fNuggets) {
  DataCache* cache = EnsureDataCache(hPrinter);
  if (cache == nullptr) return CACHE_UNKNOWN;
  ByteBuffer block;
  cache->GetCachedBytesValue(valueName, block);
  if (block.isEmpty()) {
    if (fNuggets) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"IsValidDataModelInfoNuggetsCache: QDataModelInfoNuggets cache was not found.");
    }
    return CACHE_UNKNOWN;
  }
  // The default doubles as the "no checksum" mark. A real checksum of 0xFFFFFFFF also reads back
  // as -1, so it gives unknown, never a false valid.
  const LONG stored = cache->GetCachedLongValue(INSTALLED_OPTIONS_CRC_VALUE, CACHE_UNKNOWN);
  if (stored == CACHE_UNKNOWN) return CACHE_UNKNOWN;
  DWORD current = 0;
  if (!ComputeInstalledOptionsCrc(hPrinter, *cache, fNuggets, current)) return CACHE_UNKNOWN;
  // The cast mirrors the one in SetBlock; checksums from 0x80000000 up are negative on both sides
  // and still match.
  if (static_cast<LONG>(current) == stored) return CACHE_VALID;
  if (fNuggets) {
    Q_TRACE(DebugMessageCategory::INFO,
            u"IsValidDataModelInfoNuggetsCache: QInstallableOptionsState CRC Mismatch. Old=%d, New=%d", stored,
            static_cast<LONG>(current));
  }
  return CACHE_STALE;
}

void DataSourceProvider::DeleteBlock(HANDLE hPrinter, const WCHAR* valueName) {
  DataCache* cache = EnsureDataCache(hPrinter);
  if (cache == nullptr) return;
  // The other block's bytes stay, but with the shared checksum gone its validity test answers
  // CACHE_UNKNOWN.
  cache->DeleteCache({CQString(valueName), CQString(INSTALLED_OPTIONS_CRC_VALUE)}, false);
}

void DataSourceProvider::GetBlock(HANDLE hPrinter, const WCHAR* valueName, ByteBuffer& bytes) {
  DataCache* cache = EnsureDataCache(hPrinter);
  if (cache == nullptr) return;
  cache->GetCachedBytesValue(valueName, bytes, nullptr, false);
}

void DataSourceProvider::SetDataModelInfoNuggetsCache(HANDLE hPrinter, const ByteBuffer& bytes) {
  // The flag has to equal the one the validity test passes, otherwise the two checksums would come
  // from settings read in different ways.
  SetBlock(hPrinter, NUGGETS_VALUE, bytes, true);
}

LONG DataSourceProvider::IsValidDataModelInfoNuggetsCache(HANDLE hPrinter) {
  return IsValidBlock(hPrinter, NUGGETS_VALUE, true);
}

void DataSourceProvider::DeleteDataModelInfoNuggetsCache(HANDLE hPrinter) { DeleteBlock(hPrinter, NUGGETS_VALUE); }

void DataSourceProvider::GetDataModelInfoNuggetsCache(HANDLE hPrinter, ByteBuffer& bytes) {
  GetBlock(hPrinter, NUGGETS_VALUE, bytes);
}

void DataSourceProvider::SetDataModelStateCache(HANDLE hPrinter, const ByteBuffer& bytes) {
  SetBlock(hPrinter, STATE_VALUE, bytes, false);
}

LONG DataSourceProvider::IsValidDataModelStateCache(HANDLE hPrinter) {
  return IsValidBlock(hPrinter, STATE_VALUE, false);
}

void DataSourceProvider::DeleteDataModelStateCache(HANDLE hPrinter) { DeleteBlock(hPrinter, STATE_VALUE); }

void DataSourceProvider::GetDataModelStateCache(HANDLE hPrinter, ByteBuffer& bytes) {
  GetBlock(hPrinter, STATE_VALUE, bytes);
}

void DataSourceProvider::ReleaseDataCache() { m_pDataCache.reset(); }
