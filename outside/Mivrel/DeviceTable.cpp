/*
 * Looks a device up by scanning the table file from the top and stopping at the first match. The
 * file is opened anew for each call, so nothing is cached and an edited table counts from the next
 * look-up.
 */
#include "outside/Mivrel/DeviceTable.h"
#include "platform/AsciiText.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace mivrel {

namespace {

// The table's path in the machine directory; empty without one.
std::filesystem::path DeviceTablePath() {
  if (platform::MachineRoot().empty()) return {};
  return platform::MachinePath("network/devices.txt");
}

}  // namespace

std::optional<DeviceRecord> FindDevice(const CQString& address) {
  const std::filesystem::path path = DeviceTablePath();
  if (path.empty() || address.IsBlank()) return std::nullopt;
  std::ifstream table(path, std::ios::binary);
  if (!table) return std::nullopt;
  std::string line;
  while (std::getline(table, line)) {
    // The file is read in binary mode, so a Windows line end would otherwise stay on the DNS name.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find('\t');
    if (first == std::string::npos) continue;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    if (!platform::ascii::EqualNoCase(platform::Utf8ToUtf16(line.substr(0, first)), address.View())) continue;
    DeviceRecord record;
    // For "a", tab, "b", tab, "c" the tabs are at 1 and 3, so this takes 3 - 1 - 1 = 1 character
    // from position 2. The last field runs to the line's end, further tabs included.
    record.serialNumber = CQString(platform::Utf8ToUtf16(line.substr(first + 1, second - first - 1)));
    record.dnsName = CQString(platform::Utf8ToUtf16(line.substr(second + 1)));
    return record;
  }
  return std::nullopt;
}

}  // namespace mivrel
