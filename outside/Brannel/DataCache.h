// DataCache: named values that outlive the process, kept for one printer
// under a cache name (the printer's port name, made safe for file names) and
// an identity CRC (what the values were computed for: the port and the
// installed model). Every process that opens the same name sees the same
// values.
//
// The values live in one file in the machine directory, "datacache/" for a
// machine-wide cache or the user's private "users/<uid>/datacache/"
// otherwise, named by the cache name through platform::EncodeNameComponent so
// that no name can leave that folder. A change takes the cache's lock file,
// reads the file afresh, and writes a whole new file that replaces the old by
// rename, so readers never see a half-written cache and two writers never
// lose each other's values.
//
// A cache whose stored identity CRC differs from the one it is opened with
// holds nothing for this opener when fDiscardOnCrcChange is set, and its
// first change starts it afresh under the new CRC. An opener without
// fDiscardOnCrcChange sees and changes the values whatever their identity,
// which stays as it was.
//
// Caches live in areas that the library numbers as its registry hives (see
// HkeyString in QelvoUtilities.h). The constructor without a hive makes a
// cache of the general area, "datacache/<name>.cache"; the constructor with a
// hive puts it in the hive's own folder, "datacache/hive<N>/<name>.cache", so
// that caches of one name (one printer port) in different hives never meet.
// Hive 20 (HIVE_PRINTER_CAPABILITIES) holds the printers' capability caches.
//
// The two flags of the constructors:
//   fMachineWide         the cache is shared by every user and process of the
//                        machine ("datacache/" of the machine directory);
//                        otherwise it is the calling user's own
//                        ("users/<uid>/datacache/").
//   fDiscardOnCrcChange  see above: values stored under another identity CRC
//                        are not seen, and the first change starts afresh.
// The read option of GetCachedBytesValue (fKeepBufferWhenAbsent) only decides
// what happens to the caller's buffer when the value is absent.
//
// Failures (no machine directory, a folder that cannot be made, a file that
// cannot be written) are not errors of the callers: readers answer "absent",
// writers false, and the reason is traced.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DataCacheFile.h"
#include "platform/WinTypes.h"

class DataCache {
 public:
  // hPrinter: the printer the cache serves (not owned). cacheName: the
  // cache's name. fMachineWide: shared by every user of the machine, else
  // the calling user's own. dwCrc: the identity the values belong to.
  DataCache(HANDLE hPrinter, const CQString& cacheName, bool fMachineWide, DWORD dwCrc, bool fDiscardOnCrcChange);
  // The same in one hive of the library's stores (a number of its registry
  // hive enumeration, such as HIVE_PRINTER_CAPABILITIES).
  DataCache(HANDLE hPrinter, WORD wHive, const CQString& cacheName, bool fMachineWide, DWORD dwCrc,
            bool fDiscardOnCrcChange);

  // The hive of the printers' capability caches.
  static constexpr WORD HIVE_PRINTER_CAPABILITIES = 20;
  virtual ~DataCache();
  DataCache(const DataCache&) = delete;
  DataCache& operator=(const DataCache&) = delete;

  // False when the cache has no place to live (no machine directory, or a
  // handle that names no printer): every operation then does nothing.
  bool IsValid() const { return !m_file.empty(); }
  // The identity CRC the cache was opened with: the identity that its
  // readers see and its writers store under.
  DWORD GetCurrentCRC() const { return m_dwCrc; }
  // Whether a cache file of this name and identity exists.
  bool DoesCacheExist() const;
  // With fWholeCache false: whether the named value (bytes or number) is
  // stored for this identity. With fWholeCache true the name is ignored and
  // the answer is that of DoesCacheExist().
  bool DoesCacheExist(const CQString& valueName, bool fWholeCache) const;

  // A bytes value. True when present: value holds its bytes and
  // *pftWritten (when given) the time it was stored. When absent the
  // answer is false and value is emptied, unless fKeepBufferWhenAbsent.
  bool GetCachedBytesValue(const CQString& valueName, ByteBuffer& value, FILETIME* pftWritten = nullptr,
                           bool fKeepBufferWhenAbsent = false) const;
  // A number value, or lDefault when absent.
  LONG GetCachedLongValue(const CQString& valueName, LONG lDefault) const;

  // Stores a value (replacing one of the same name); true when it reached
  // the file.
  bool SetCachedValue(const CQString& valueName, const ByteBuffer& value);
  bool SetCachedValue(const CQString& valueName, LONG value);

  // Removes the named values (fWholeCache false) or the whole cache file
  // (fWholeCache true, names ignored). Values that are not there count as
  // removed.
  bool DeleteCache(const std::vector<CQString>& valueNames, bool fWholeCache);

  // The file that holds the cache (empty when not valid).
  const std::filesystem::path& GetStoragePath() const { return m_file; }

 private:
  // Sets the file and lock names for a cache of the name in the folder.
  void PlaceIn(HANDLE hPrinter, const CQString& cacheName, const std::filesystem::path& folderBelowRoot);
  // The values as stored for this identity; nothing when there is no file,
  // it is damaged, or it belongs to another identity.
  std::optional<DataCacheContent> ReadContent() const;
  // Reads, changes and replaces the file under the lock.
  template <typename Change>
  bool ChangeContent(Change&& change);

  DWORD m_dwCrc = 0;
  bool m_fMachineWide = true;
  bool m_fDiscardOnCrcChange = true;
  std::filesystem::path m_file;
  std::filesystem::path m_lockFile;
};
