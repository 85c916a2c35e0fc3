// MsCachedDeviceCapabilities: the cached paper, resolution and input-bin
// records of a printer for components that must not touch the data model.
// Short-lived: made on the stack, one getter called, dropped. Each instance
// owns a private capability object whose vector operations bind the printer
// and read the stored value again.
#pragma once

#include <memory>
#include <vector>

#include "complugins/capabilities/CapabilityRecords.h"
#include "complugins/capabilities/MSDeviceCapabilities.h"
#include "platform/WinTypes.h"

class QDevmode;

class MsCachedDeviceCapabilities {
 public:
  // Keeps the devmode (not owned, not used by the getters) and gives the
  // capability object the caller's cached mode.
  MsCachedDeviceCapabilities(QDevmode* pQDevmode, DWORD cachedMode, CapabilityBuild build = CapabilityBuild::Plugin);
  virtual ~MsCachedDeviceCapabilities();
  MsCachedDeviceCapabilities(const MsCachedDeviceCapabilities&) = delete;
  MsCachedDeviceCapabilities& operator=(const MsCachedDeviceCapabilities&) = delete;
  virtual void Unused() {}

  // Empty when the store holds no such records (traced) or the records are
  // empty (a non-fatal assertion).
  std::vector<capabilities::PaperCapsRecord> GetCachedPaperInfo(HANDLE hPrinter);
  std::vector<capabilities::ResolutionRecord> GetCachedResolutionInfo(HANDLE hPrinter);
  std::vector<capabilities::BinCapsRecord> GetCachedBinData(HANDLE hPrinter);

  // The capability object, for tests.
  MSDeviceCapabilities& GetCapabilities() { return *m_pCapabilities; }

 private:
  std::unique_ptr<MSDeviceCapabilities> m_pCapabilities;
  QDevmode* m_pQDevmode = nullptr;
};
