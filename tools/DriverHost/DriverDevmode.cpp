/*
 * Lays out one zeroed buffer as three adjacent parts (public devmode, driver's private part,
 * plug-in block) and fills in the public part's defaults. The plug-in block stays zero until
 * something is written through PluginBlock, and PluginBlockHeader copies out whatever stands there
 * at the time of the call.
 */
#include "tools/DriverHost/DriverDevmode.h"

#include <cstring>

namespace driverhost {

DriverDevmode::DriverDevmode(const std::u16string& deviceName, DWORD pluginBlockSize)
    : m_storage((sizeof(DEVMODEW) + CORE_PRIVATE_SIZE + pluginBlockSize + 7) / 8, 0),
      m_pluginBlockSize(pluginBlockSize) {
  DEVMODEW& devmode = *Public();
  // Stops one short of CCHDEVICENAME, so a longer name is cut and the zeroed storage still
  // terminates it.
  for (size_t i = 0; i < deviceName.size() && i < CCHDEVICENAME - 1; ++i) devmode.dmDeviceName[i] = deviceName[i];
  devmode.dmSpecVersion = DM_SPECVERSION;
  devmode.dmDriverVersion = 0x0600;
  devmode.dmSize = sizeof(DEVMODEW);
  devmode.dmDriverExtra = static_cast<WORD>(CORE_PRIVATE_SIZE + pluginBlockSize);
  devmode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLLATE | DM_COLOR | DM_DUPLEX;
  devmode.dmOrientation = DMORIENT_PORTRAIT;
  devmode.dmPaperSize = DMPAPER_LETTER;
  devmode.dmCopies = 1;
  devmode.dmCollate = DMCOLLATE_TRUE;
  devmode.dmColor = DMCOLOR_COLOR;
  devmode.dmDuplex = DMDUP_SIMPLEX;
  devmode.dmScale = 100;
  devmode.dmPrintQuality = 600;
  devmode.dmYResolution = 600;
  // The driver's own part states its size where the driver keeps it.
  const WORD coreSize = CORE_PRIVATE_SIZE;
  std::memcpy(Bytes() + sizeof(DEVMODEW) + CORE_SIZE_OFFSET, &coreSize, sizeof coreSize);
}

OEM_DMEXTRAHEADER DriverDevmode::PluginBlockHeader() {
  OEM_DMEXTRAHEADER header{};
  // A block too small for the header gives an all-zero header, not a read past the block.
  if (m_pluginBlockSize >= sizeof header) std::memcpy(&header, PluginBlock(), sizeof header);
  return header;
}

}  // namespace driverhost
