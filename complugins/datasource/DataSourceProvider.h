// DataSourceProvider: the plug-in's per-printer cache of what the data model
// and the workflow library keep between print jobs: the data model's info
// nuggets and its state, two opaque byte blocks of the data model's own
// making.
//
// Each block is stored with a CRC of the printer's installed-options state
// (its device settings and the device's auto-configuration record), so that
// a change of the device's configuration makes the blocks stale: the
// validity tests then answer 0. Both blocks share the one stored CRC, so
// storing or deleting either replaces or deletes it for both.
//
// The cache (the utility library's DataCache) is made on the first call, for
// the printer of that call, under the printer's port name with a CRC of the
// port and the installed model: another port or model is another cache. A
// cache that cannot be made leaves every operation without effect and the
// tests answering -1.
//
// The data model and the workflow library call these operations through the
// table in this order; the plug-in object derives from this class.
#pragma once

#include <memory>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DataCache.h"
#include "platform/WinTypes.h"

class DataSourceProvider {
 public:
  // Names of the values kept in the cache.
  static constexpr const WCHAR* NUGGETS_VALUE = u"QDataModelInfoNuggets";
  static constexpr const WCHAR* STATE_VALUE = u"QDataModelState";
  static constexpr const WCHAR* INSTALLED_OPTIONS_CRC_VALUE = u"QInstallableOptionsState";
  static constexpr const WCHAR* AUTO_CONFIG_VALUE = u"QAutoConfig";

  // Answers of the validity tests.
  static constexpr LONG CACHE_VALID = 1;
  static constexpr LONG CACHE_STALE = 0;
  static constexpr LONG CACHE_UNKNOWN = -1;

  DataSourceProvider() = default;
  DataSourceProvider(const DataSourceProvider&) = delete;
  DataSourceProvider& operator=(const DataSourceProvider&) = delete;
  virtual ~DataSourceProvider();

  // Called when the provider is handed to the workflow library; the plug-in
  // object decides what it needs then.
  virtual void InitializeDataSourceProvider() = 0;

  virtual void SetDataModelInfoNuggetsCache(HANDLE hPrinter, const ByteBuffer& bytes);
  virtual LONG IsValidDataModelInfoNuggetsCache(HANDLE hPrinter);
  virtual void DeleteDataModelInfoNuggetsCache(HANDLE hPrinter);
  virtual void GetDataModelInfoNuggetsCache(HANDLE hPrinter, ByteBuffer& bytes);
  virtual void SetDataModelStateCache(HANDLE hPrinter, const ByteBuffer& bytes);
  virtual LONG IsValidDataModelStateCache(HANDLE hPrinter);
  virtual void DeleteDataModelStateCache(HANDLE hPrinter);
  virtual void GetDataModelStateCache(HANDLE hPrinter, ByteBuffer& bytes);
  // Ends the cache object; the next operation makes it again.
  virtual void ReleaseDataCache();

 private:
  // The cache, made for the printer when there is none yet; null when it
  // cannot be made.
  DataCache* EnsureDataCache(HANDLE hPrinter);
  // The CRC of the printer's installed-options state; false when the device
  // settings cannot be read. fNuggets selects how the device settings are
  // read (the model's defaults count for the nuggets).
  bool ComputeInstalledOptionsCrc(HANDLE hPrinter, DataCache& cache, bool fNuggets, DWORD& crc);

  void SetBlock(HANDLE hPrinter, const WCHAR* valueName, const ByteBuffer& bytes, bool fNuggets);
  LONG IsValidBlock(HANDLE hPrinter, const WCHAR* valueName, bool fNuggets);
  void DeleteBlock(HANDLE hPrinter, const WCHAR* valueName);
  void GetBlock(HANDLE hPrinter, const WCHAR* valueName, ByteBuffer& bytes);

  std::unique_ptr<DataCache> m_pDataCache;
};
