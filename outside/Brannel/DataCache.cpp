/*
 * Keeps a printer's named values in one file and reads that file again for each query, so the
 * object itself holds only paths, flags and the identity CRC. The constructors work out the paths
 * through PlaceIn; an empty m_file marks a cache without a place. Readers go through ReadContent
 * and take no lock, since a change swaps in a whole new file. Setters and named deletes go through
 * ChangeContent, which locks, rereads, edits and replaces.
 */
#include "outside/Brannel/DataCache.h"

#include <string>
#include <system_error>

#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/MachineDirectory.h"
#include "platform/RegistryFileStore.h"
#include "platform/Time.h"
#include "platform/WinError.h"

namespace {

constexpr const char* CACHE_FOLDER = "datacache";
constexpr mode_t CACHE_FILE_MODE = 0644;

// Users share a machine-wide cache, so its file and lock may belong to someone other than the
// caller; a private cache asks for the current user's ownership.
platform::FileOwnership OwnershipFor(bool fMachineWide) {
  return fMachineWide ? platform::FileOwnership::Any : platform::FileOwnership::CurrentUser;
}

FILETIME Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return now;
}

}  // namespace

DataCache::DataCache(HANDLE hPrinter, const CQString& cacheName, bool fMachineWide, DWORD dwCrc,
                     bool fDiscardOnCrcChange)
    : m_dwCrc(dwCrc), m_fMachineWide(fMachineWide), m_fDiscardOnCrcChange(fDiscardOnCrcChange) {
  PlaceIn(hPrinter, cacheName, std::filesystem::path());
}

DataCache::DataCache(HANDLE hPrinter, WORD wHive, const CQString& cacheName, bool fMachineWide, DWORD dwCrc,
                     bool fDiscardOnCrcChange)
    : m_dwCrc(dwCrc), m_fMachineWide(fMachineWide), m_fDiscardOnCrcChange(fDiscardOnCrcChange) {
  PlaceIn(hPrinter, cacheName, std::filesystem::path("hive" + std::to_string(wHive)));
}

// Returning early leaves m_file empty, which is the state that IsValid reports as having no place.
void DataCache::PlaceIn(HANDLE hPrinter, const CQString& cacheName, const std::filesystem::path& folderBelowRoot) {
  if (hPrinter == nullptr || Printer(hPrinter).GetPrinterName().IsEmpty()) {
    Q_TRACE(DebugMessageCategory::INFO, u"DataCache: the printer handle names no printer; no cache for \"%s\".",
            cacheName);
    return;
  }
  try {
    std::filesystem::path folder =
        m_fMachineWide ? platform::MachinePath(CACHE_FOLDER) : platform::CurrentUserFolder() / CACHE_FOLDER;
    // The general area passes an empty path; appending that would only add a trailing separator to
    // the folder.
    if (!folderBelowRoot.empty()) folder /= folderBelowRoot;
    const std::string stem = platform::EncodeNameComponent(cacheName.View());
    m_file = folder / (stem + ".cache");
    m_lockFile = folder / (stem + ".lock");
  } catch (const std::exception& error) {
    Q_TRACE(DebugMessageCategory::INFO, u"DataCache: no place for the cache \"%s\": %s", cacheName,
            error.what());
    // m_file may already be set when building m_lockFile throws. Clearing it keeps the rule that a
    // valid cache has both paths.
    m_file.clear();
  }
}

DataCache::~DataCache() = default;

// Takes no lock itself, so ChangeContent can call it while holding the lock.
std::optional<DataCacheContent> DataCache::ReadContent() const {
  if (!IsValid()) return std::nullopt;
  std::vector<BYTE> bytes;
  const DWORD result = platform::ReadStoredFile(m_file, OwnershipFor(m_fMachineWide), bytes);
  if (result != ERROR_SUCCESS) {
    // A missing file or folder is the normal state of a cache that was never written, so it is not
    // traced.
    if (result != ERROR_FILE_NOT_FOUND && result != ERROR_PATH_NOT_FOUND) {
      Q_TRACE(DebugMessageCategory::INFO, u"DataCache: cannot read %s (error %lu).",
              m_file.string(), result);
    }
    return std::nullopt;
  }
  std::optional<DataCacheContent> content = DataCacheFile::Decode(bytes);
  if (!content) {
    Q_TRACE(DebugMessageCategory::INFO, u"DataCache: %s is damaged and is ignored.", m_file.string());
    return std::nullopt;
  }
  // With the flag set, a file stored under CRC 5 and opened with CRC 7 reads as absent, and
  // ChangeContent then starts afresh under 7.
  if (m_fDiscardOnCrcChange && content->dwIdentityCrc != m_dwCrc) return std::nullopt;
  return content;
}

// The folder comes first because the lock file lives in it. Each later step runs only while result
// is ERROR_SUCCESS, so the trace at the end reports the first failure.
template <typename Change>
bool DataCache::ChangeContent(Change&& change) {
  if (!IsValid()) return false;
  DWORD result = platform::EnsureStoreFolder(m_file.parent_path(), m_fMachineWide);
  platform::ExclusiveFileLock lock;
  if (result == ERROR_SUCCESS) result = lock.Acquire(m_lockFile, CACHE_FILE_MODE, OwnershipFor(m_fMachineWide));
  if (result == ERROR_SUCCESS) {
    // A cache started afresh takes this opener's identity; one that is kept
    // keeps its own.
    std::optional<DataCacheContent> stored = ReadContent();
    // The content has to be read under the lock: two writers starting from the same old content
    // would each add a value, and the later replacement would drop the other's.
    DataCacheContent content = stored.value_or(DataCacheContent{});
    if (!stored) content.dwIdentityCrc = m_dwCrc;
    change(content);
    const std::vector<BYTE> bytes = DataCacheFile::Encode(content);
    result = platform::ReplaceStoredFile(m_file, bytes, CACHE_FILE_MODE);
  }
  if (result != ERROR_SUCCESS) {
    Q_TRACE(DebugMessageCategory::INFO, u"DataCache: cannot write %s (error %lu).", m_file.string(),
            result);
    return false;
  }
  return true;
}

bool DataCache::DoesCacheExist() const { return ReadContent().has_value(); }

bool DataCache::DoesCacheExist(const CQString& valueName, bool fWholeCache) const {
  const std::optional<DataCacheContent> content = ReadContent();
  if (!content) return false;
  return fWholeCache || content->values.contains(valueName);
}

// A number stored under this name counts as absent. *pftWritten is left untouched whenever the
// answer is false.
bool DataCache::GetCachedBytesValue(const CQString& valueName, ByteBuffer& value, FILETIME* pftWritten,
                                    bool fKeepBufferWhenAbsent) const {
  const std::optional<DataCacheContent> content = ReadContent();
  if (content) {
    auto it = content->values.find(valueName);
    if (it != content->values.end() && it->second.kind == DataCacheValue::Kind::Bytes) {
      value = it->second.data;
      if (pftWritten != nullptr) *pftWritten = it->second.ftWritten;
      return true;
    }
  }
  if (!fKeepBufferWhenAbsent) value.clear();
  return false;
}

LONG DataCache::GetCachedLongValue(const CQString& valueName, LONG lDefault) const {
  const std::optional<DataCacheContent> content = ReadContent();
  if (!content) return lDefault;
  auto it = content->values.find(valueName);
  if (it == content->values.end() || it->second.kind != DataCacheValue::Kind::Number) return lDefault;
  // Decode accepts a number only with exactly 4 data bytes, so a value read from the file has the
  // size this conversion needs.
  return it->second.data.getAsLongValue();
}

bool DataCache::SetCachedValue(const CQString& valueName, const ByteBuffer& value) {
  return ChangeContent([&](DataCacheContent& content) {
    content.values[valueName] = DataCacheValue{DataCacheValue::Kind::Bytes, Now(), value};
  });
}

bool DataCache::SetCachedValue(const CQString& valueName, LONG value) {
  return ChangeContent([&](DataCacheContent& content) {
    // The whole entry is replaced, so a name that held bytes becomes a number with a new time.
    content.values[valueName] = DataCacheValue{DataCacheValue::Kind::Number, Now(), ByteBuffer::createFromLongValue(value)};
  });
}

bool DataCache::DeleteCache(const std::vector<CQString>& valueNames, bool fWholeCache) {
  if (!IsValid()) return false;
  if (fWholeCache) {
    // Removing the whole file does not read it first, so this also clears a damaged cache or one
    // of another identity. The lock file stays in place for other processes.
    platform::ExclusiveFileLock lock;
    if (platform::EnsureStoreFolder(m_file.parent_path(), m_fMachineWide) != ERROR_SUCCESS ||
        lock.Acquire(m_lockFile, CACHE_FILE_MODE, OwnershipFor(m_fMachineWide)) != ERROR_SUCCESS) {
      return false;
    }
    std::error_code error;
    // A file that is already gone sets no error here, so deleting an absent cache succeeds.
    std::filesystem::remove(m_file, error);
    return !error;
  }
  // Without this test ChangeContent would write a new empty cache just to remove nothing, and
  // could replace a file that belongs to another identity.
  if (!ReadContent()) return true;  // nothing stored for this identity
  return ChangeContent([&](DataCacheContent& content) {
    for (const CQString& name : valueNames) content.values.erase(name);
  });
}
