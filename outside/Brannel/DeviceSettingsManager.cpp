/*
 * Finds a printer's device settings as one block of bytes, from the printer's stored data or else
 * from its model file, and imports them into the list that readers query.
 * GetDeviceSettingsDataFromStorage makes the choice and computes the CRC; the constructor calls it
 * and turns a standard exception into empty settings. StoreDeviceSettingsInStorage writes a list's
 * bytes to the printer and does not touch the settings of an existing DeviceSettingsManager.
 */
#include "outside/Brannel/DeviceSettingsManager.h"

#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/QelvoException.h"
#include "platform/Registry.h"

namespace {

bool ReadStoredSettings(HANDLE hPrinter, ByteBuffer& data) {
  Printer printer(hPrinter);
  const BYTE* bytes =
      printer.Quendal_cannot_use_GetPrinterData_use_GetPrinterDataMandatoryWrapper_in_Printer_class_instead(
          DeviceSettingsManager::STORAGE_VALUE);
  if (bytes == nullptr) return false;
  // The size is asked of the same Printer object, after the read it belongs to.
  data.setWithLpbyte(bytes, printer.GetPrinterDataSize());
  return true;
}

// Appends one default under its feature, in the form its kind calls for; a collection calls this
// again for each member, so collections may nest.
void AddDefault(AttributeBytesRawList& list, const DeviceSettingDefault& setting) {
  switch (setting.kind) {
    case DeviceSettingDefault::Kind::Option: list.AddOptionValue(setting.feature, setting.number); break;
    case DeviceSettingDefault::Kind::Boolean: list.AddBooleanValue(setting.feature, setting.number != 0); break;
    case DeviceSettingDefault::Kind::Integer: list.AddIntegerValue(setting.feature, setting.number); break;
    case DeviceSettingDefault::Kind::String: list.AddStringValue(setting.feature, CQString(setting.text)); break;
    case DeviceSettingDefault::Kind::Dimension:
      list.AddDimensionValue(setting.feature,
                             Dimension(setting.tenthsOfMillimetre, Dimension::UNITS_TENTHS_OF_MILLIMETER));
      break;
    case DeviceSettingDefault::Kind::Collection: {
      // The members go into a list of their own, which is added whole once it is complete.
      AttributeBytesRawList members;
      for (const DeviceSettingDefault& member : setting.members) AddDefault(members, member);
      list.AddCollection(setting.feature, members);
      break;
    }
  }
}

}  // namespace

AttributeBytesRawList DeviceSettingsManager::BuildModelDeviceSettings(const ProductDataContent& content) {
  AttributeBytesRawList list;
  for (const DeviceSettingDefault& setting : content.deviceSettings) AddDefault(list, setting);
  return list;
}

bool DeviceSettingsManager::GetDeviceSettingsDataFromStorage(HANDLE hPrinter, ByteBuffer& data, DWORD& crc,
                                                             bool fAllowModelDefaults) {
  // Both outputs are reset first: every return of false leaves data empty and crc 0.
  data.clear();
  crc = 0;
  // A stored value of zero length counts as not stored and falls through to the model defaults.
  if (!ReadStoredSettings(hPrinter, data) || data.isEmpty()) {
    data.clear();
    if (!fAllowModelDefaults) return false;
    ProductData productData;
    if (!productData.Initialize(hPrinter)) return false;
    data = BuildModelDeviceSettings(*productData.GetContent()).GetAttributeBytesRawListState();
    if (data.isEmpty()) return false;
  }
  // Taken after the two sources have joined, so equal bytes give the same CRC whether stored or
  // built.
  crc = Crc32::GetCrc(data.getLpbyte(), data.getDword());
  return true;
}

DWORD DeviceSettingsManager::StoreDeviceSettingsInStorage(HANDLE hPrinter, const AttributeBytesRawList& settings) {
  const ByteBuffer& data = settings.GetAttributeBytesRawListState();
  return Printer(hPrinter).Quendal_cannot_use_SetPrinterData_use_SetPrinterDataMandatoryWrapper_in_Printer_class_instead(
      STORAGE_VALUE, REG_BINARY, data.getLpbyte(), data.getDword());
}

DeviceSettingsManager::DeviceSettingsManager(HANDLE hPrinter) {
  ByteBuffer data;
  DWORD crc = 0;
  try {
    if (GetDeviceSettingsDataFromStorage(hPrinter, data, crc, true))
      m_settings.ImportFromRawList(AttributeBytesRawList(data));
  } catch (const std::exception& exception) {
    // A printer whose model file cannot be read has no device settings.
    QelvoException::DisplayExceptionMessage(nullptr, exception, __FILE__, __LINE__,
                                            "DeviceSettingsManager::DeviceSettingsManager",
                                            CQString(u"The printer's device settings cannot be read."));
    // The import may have stopped partway, so whatever it added is dropped.
    m_settings.Clear();
  }
}

AttributeBytesIndexedList& DeviceSettingsManager::GetAttributeBytesIndexedListRef(const AttributeBytesNameSpacesId&) {
  return m_settings;
}
