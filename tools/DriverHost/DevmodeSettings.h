// Settings that an application keeps in a devmode after the user chose them
// in the driver's dialog: items of the plug-in's private block. The driver's
// user-interface library writes them through the plug-in's settings bag
// (QDevmode), whose block layout the deliverables share; the host stands in
// for that library here, so that its DevMode step carries a block that holds
// items, not only an empty one.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "tools/DriverHost/DriverDevmode.h"

namespace driverhost {

struct DevmodeItem {
  WORD id;
  std::vector<BYTE> value;
};

// A few settings as the user-interface library stores them: the calling
// application's name and version and the user's name, as UTF-16 texts.
std::vector<DevmodeItem> SampleSettings();

// Stores the items in the devmode's private block (with its CRC). False,
// writing nothing, when the devmode holds no block of the plug-in's or the
// items do not fit it.
bool WriteSettings(DriverDevmode& devmode, const std::vector<DevmodeItem>& items);

// The ids of the items that the devmode's block does not hold with the same
// value: all of them when it holds no block of the plug-in's or its CRC
// fails.
std::vector<WORD> SettingsNotKept(DriverDevmode& devmode, const std::vector<DevmodeItem>& items);

// The items' ids, in their order.
std::vector<WORD> ItemIds(const std::vector<DevmodeItem>& items);
// "2, 4 and 20": item ids for a report.
std::string ItemIdsText(const std::vector<WORD>& ids);

}  // namespace driverhost
