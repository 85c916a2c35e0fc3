/*
 * Puts sample items into a devmode's private block through the plug-in's settings bag and later
 * reads them back to find which were lost. Both directions first check that the devmode holds such
 * a block, because the bag is built on it.
 */
#include "tools/DriverHost/DevmodeSettings.h"

#include <optional>

#include "complugins/devmode/QDevmode.h"
#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/CQString.h"

namespace driverhost {

namespace {

std::vector<BYTE> TextItem(const char16_t* text) { return ByteBuffer(CQString(text)).bytes(); }

}  // namespace

std::vector<DevmodeItem> SampleSettings() {
  return {{DEVMODE_KEY_CALLING_APPLICATION, TextItem(u"DriverHost.exe")},
          {DEVMODE_KEY_USER_NAME, TextItem(u"driverhost")},
          {DEVMODE_KEY_CALLING_APPLICATION_VERSION, TextItem(u"1.0")}};
}

bool WriteSettings(DriverDevmode& devmode, const std::vector<DevmodeItem>& items) {
  if (QDevmode::GetOemDevmodeFromDevmode(devmode.Public()) == nullptr) return false;
  QDevmode bag(devmode.Public());
  for (const DevmodeItem& item : items) {
    // Changes the bag only; GenerateBinary below produces the block, and its answer becomes the
    // result.
    bag.StoreItem(item.id, ByteBuffer(item.value.data(), static_cast<DWORD>(item.value.size())));
  }
  return bag.GenerateBinary();
}

std::vector<WORD> SettingsNotKept(DriverDevmode& devmode, const std::vector<DevmodeItem>& items) {
  std::vector<WORD> missing;
  // Stays empty without a block, and the test in the loop then short-circuits, so each id is
  // reported as missing.
  std::optional<QDevmode> bag;
  if (QDevmode::GetOemDevmodeFromDevmode(devmode.Public()) != nullptr) bag.emplace(devmode.Public());
  for (const DevmodeItem& item : items) {
    ByteBuffer value;
    if (!bag || !bag->GetItem(item.id, value) || value.bytes() != item.value) missing.push_back(item.id);
  }
  return missing;
}

std::vector<WORD> ItemIds(const std::vector<DevmodeItem>& items) {
  std::vector<WORD> ids;
  for (const DevmodeItem& item : items) ids.push_back(item.id);
  return ids;
}

std::string ItemIdsText(const std::vector<WORD>& ids) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    // The last separator differs: for three ids, i = 1 adds ", " and i = 2 adds " and ". One id
    // gets no separator, and an empty list gives an empty text.
    if (i > 0) text += i + 1 == ids.size() ? " and " : ", ";
    text += std::to_string(ids[i]);
  }
  return text;
}

}  // namespace driverhost
