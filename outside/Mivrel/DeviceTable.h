// The device table of the machine directory, read for one look-up at a time
// (see PrintingDevice.h for its format). Internal to the library.
#pragma once

#include <optional>

#include "outside/Brannel/CQString.h"

namespace mivrel {

struct DeviceRecord {
  CQString serialNumber;
  CQString dnsName;
};

// The first record for the address, or nothing (no table, no such device).
std::optional<DeviceRecord> FindDevice(const CQString& address);

}  // namespace mivrel
