#include "outside/Mivrel/DeviceTable.h"

#include <fstream>
#include <string_view>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace mivrel {

namespace {

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAddress(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DeviceTablePath() {
  if (platform::MachineRoot().empty()) return {};
  return platform::MachinePath("network/devices.txt");
}

std::optional<DeviceRecord> FindDevice(const CQString& address) {
  const std::filesystem::path path = DeviceTablePath();
  if (path.empty() || address.IsBlank()) return std::nullopt;
  std::ifstream table(path, std::ios::binary);
  if (!table) return std::nullopt;
  const std::string wanted = address.ToUtf8();
  std::string line;
  while (std::getline(table, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.front() == '#') continue;
    const std::size_t first = line.find('\t');
    if (first == std::string::npos) continue;
    const std::size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    if (!SameAddress(std::string_view(line).substr(0, first), wanted)) continue;
    DeviceRecord record;
    record.serialNumber = CQString(platform::Utf8ToUtf16(line.substr(first + 1, second - first - 1)));
    record.dnsName = CQString(platform::Utf8ToUtf16(line.substr(second + 1)));
    return record;
  }
  return std::nullopt;
}

}  // namespace mivrel
