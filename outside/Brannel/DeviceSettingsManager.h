// DeviceSettingsManager: a printer's device settings - the device-level
// settings (such as 486 or 822) and the collection 926 of the device's
// installed options - read like a job's settings (AttributeBytesReader).
//
// They are kept in the printer's data (Printer): value "QDeviceSettings" of
// the key "PrinterDriverData", an attribute list (AttributeBytesFormat). Until
// settings are stored for the printer, the "deviceSettings" of its model
// file (see outside/Coldra/ModelFiles.md) are the device settings.
#pragma once

#include "outside/Brannel/AttributeBytesIndexedList.h"
#include "outside/Brannel/AttributeBytesRawList.h"
#include "outside/Brannel/AttributeBytesReader.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/ProductDataContent.h"
#include "platform/WinTypes.h"

class DeviceSettingsManager : public AttributeBytesReader {
 public:
  static constexpr const WCHAR* STORAGE_VALUE = u"QDeviceSettings";
  // The collection of the device's installed options.
  static constexpr LONG DEVICE_SETTINGS_COLLECTION = 926;

  // Reads the printer's device settings; a printer without any (or an
  // invalid handle) gives empty settings.
  explicit DeviceSettingsManager(HANDLE hPrinter);

  bool HasDeviceSettings() const { return !m_settings.IsEmpty(); }
  // The list of the device settings (any name space).
  AttributeBytesIndexedList& GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId& nameSpaceId) override;

  // The device settings' bytes and their CRC (Crc32 over the bytes). With
  // fAllowModelDefaults the model file's settings count when none are
  // stored. False when there are none.
  static bool GetDeviceSettingsDataFromStorage(HANDLE hPrinter, ByteBuffer& data, DWORD& crc,
                                               bool fAllowModelDefaults);
  // Stores device settings for the printer (the caller needs the right to
  // change printer data); answers the spooler's error code.
  static DWORD StoreDeviceSettingsInStorage(HANDLE hPrinter, const AttributeBytesRawList& settings);
  // The model file's device settings as an attribute list.
  static AttributeBytesRawList BuildModelDeviceSettings(const ProductDataContent& content);

 private:
  AttributeBytesIndexedList m_settings;
};
