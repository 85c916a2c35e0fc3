// TrayHandler: the tray knowledge of one application feature services
// object - which Windows bin numbers (the dmDefaultSource numbering) the
// device has, which data-model tray value (feature 193) and display name
// belongs to each, which media type (feature 175) a tray value stands for,
// and the tray mapping stored for the printer (TrayMappingBlob.h).
//
// Two layers answer a bin or a tray value: the mapping entries first, in
// stored order, then the trays built once from the capability caches
// (m_Trays, ascending bin). The mapping is read again whenever the stored
// checksum "TrayMappingCRC" differs from the one last accepted; an empty
// mapping is read at every call.
//
// The services object owns the handler, reads its members directly and sets
// its four data-model pointers. No lock: used on its owner's thread.
#pragma once

#include <map>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Coldra/InputBinRec.h"
#include "outside/Coldra/ValueId.h"
#include "platform/WinTypes.h"

class DataModelManager;
class FeatureServices;
class MSDeviceCapabilities;
class ProductStringLoader;
class QDevmode;
class SettingsServices;

class TrayHandler {
 public:
  // Data-model numbers the trays use.
  static constexpr int FEAT_MEDIA_TYPE = 175;
  static constexpr int FEAT_INPUT_TRAYS_COL = 193;
  static constexpr int VAL_AUTOMATIC_TRAY = 7165;
  static constexpr DWORD DMBIN_AUTO = 15;
  // The name of a bin that no tray knows.
  static constexpr UINT IDS_UNKNOWN_TRAY = 2218;

  struct Tray {
    ValueId value;
    CQString name;
  };

  TrayHandler(HANDLE hPrinter, ProductStringLoader* pStringLoader, MSDeviceCapabilities* pCapabilities,
              QDevmode* pQDevmode);
  virtual ~TrayHandler();
  TrayHandler(const TrayHandler&) = delete;
  TrayHandler& operator=(const TrayHandler&) = delete;

  // Reads the mapping, then (once, while the caches give bins) builds the
  // trays from the cached bin records; a bin the mapping has is left out.
  void PopulateTraysFromCache();
  // Forgets the built trays; the mapping entries stay.
  void ClearTrays();
  // The display name of a tray value: the mapping's (last entry wins) unless
  // fSkipMapping, else the first built tray's, else the product's name of
  // the value (of its media type when the tray names one), else product
  // string 2218.
  CQString GetTrayName(const ValueId& tray, bool fSkipMapping);
  // The media type whose stable name is the tray's; 5001 for none, and for
  // a media type made at run time (an assertion).
  int GetTrayMediaType(const ValueId& tray);
  // Whether a media type has the tray's stable name.
  bool IsTrayMediaType(const ValueId& tray);
  // Binds a tray value to a bin (replacing what the bin had); an empty name
  // is taken from the string loader. Counts as built trays.
  void SetMsTrayId(int trayValue, DWORD msBinId, CQString name);
  // Announces the tray values that carry media-type names, then reloads
  // the mapping.
  void UpdateTraysWithMediaTypes();

  // --- The stored mapping (TrayHandlerMapping.cpp)
  void ReadTrayMappings();
  // Stores the current entries under the name; false, nothing written, on
  // an invalid printer handle or more than 256 entries. Deletes the stored
  // capability caches, also while their writes are suppressed.
  bool WriteTrayMappings(const CQString& driverEmulation);
  // ClearTrays, ReadTrayMappings, and drops the entries whose tray value
  // the data model does not offer for setting (210, 193).
  void ReloadTrayMappings();

  // How many times the stored mapping blob was asked for (the checksum
  // alone is read while the mapping in memory is current).
  DWORD GetMappingBlobReads() const { return m_dwMappingBlobReads; }
  // How many times trays were built from the capability caches.
  DWORD GetTrayBuilds() const { return m_dwTrayBuilds; }

  // --- Read and written by the services object
  FeatureServices* m_pCapabilitySource = nullptr;
  std::map<DWORD, Tray> m_Trays;
  std::vector<_tag_InputBinRec> m_MappingEntries;
  // The data model's services provider, from which the settings services come.
  DataModelManager* m_pDataModelFeatureServices = nullptr;
  SettingsServices* m_pSettingsServices = nullptr;
  FeatureServices* m_pFeatureServices = nullptr;
  ProductStringLoader* m_pProductStringLoader = nullptr;
  MSDeviceCapabilities* m_pCapabilities = nullptr;
  HANDLE m_hPrinter = INVALID_HANDLE_VALUE;
  QDevmode* m_pQDevmode = nullptr;
  bool m_bTraysBuilt = false;
  bool m_bBuildingTrays = false;
  DWORD m_dwMappingCrc = 0;
  CQString m_sDriverEmulation;
  ProductData m_ProductData;

 private:
  bool IsPrinterHandleValid() const;
  SettingsServices* GetSettingsServices() const;

  DWORD m_dwMappingBlobReads = 0;
  DWORD m_dwTrayBuilds = 0;
};
