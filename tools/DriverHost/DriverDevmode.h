// A devmode as the core PostScript driver keeps it in one buffer: the public
// part, the driver's own private part (724 bytes, whose size the driver
// states at offset 114 of it), and the plug-in's private block behind it, of
// the size the plug-in asked for (OEMDM_SIZE).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Devmode.h"
#include "platform/WinTypes.h"

namespace driverhost {

class DriverDevmode {
 public:
  static constexpr WORD CORE_PRIVATE_SIZE = 724;
  static constexpr DWORD CORE_SIZE_OFFSET = 114;

  // A devmode for the device name with the driver's own defaults and a
  // plug-in block of pluginBlockSize zero bytes.
  DriverDevmode(const std::u16string& deviceName, DWORD pluginBlockSize);

  DEVMODEW* Public() { return reinterpret_cast<DEVMODEW*>(m_storage.data()); }
  void* PluginBlock() { return Bytes() + sizeof(DEVMODEW) + CORE_PRIVATE_SIZE; }
  DWORD TotalSize() const { return static_cast<DWORD>(sizeof(DEVMODEW) + CORE_PRIVATE_SIZE + m_pluginBlockSize); }

  // The plug-in block's head: size, signature, version (OEM_DMEXTRAHEADER).
  OEM_DMEXTRAHEADER PluginBlockHeader();

 private:
  BYTE* Bytes() { return reinterpret_cast<BYTE*>(m_storage.data()); }

  std::vector<std::uint64_t> m_storage;  // aligned as a devmode is
  DWORD m_pluginBlockSize;
};

}  // namespace driverhost
