// The host's two capability commands on a printer of the machine directory:
// taking part in the printer's data model with cache writes forced, so that
// the printer's capability store holds fresh records; and a DeviceCapabilities
// query answered through the same code and store as the plug-in's, printed
// with its result code, its answer word and the decoded output.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "platform/WinTypes.h"
#include "tools/DriverHost/PrinterConnection.h"

namespace driverhost {

struct CapabilityQuery {
  WORD wIndex = 0;
  bool fWithBuffer = true;
  DWORD dwOld = 0;
};

// A DeviceCapabilities index from its number or its DC_ name (the private
// ones too); nothing for any other text.
std::optional<WORD> ParseCapabilityIndex(const std::string& text);
// The indices the query knows, for --help: "2 DC_PAPERS, 3 DC_PAPERSIZE, ...".
std::string CapabilityIndexList();

// Rebuilds and writes every capability record of the printer from its data
// model; reports what it wrote.
void UpdateCapabilityStore(const PrinterConnection& printer, std::ostream& out);
// Asks one index and prints the result.
void QueryDeviceCapability(const PrinterConnection& printer, const CapabilityQuery& query, std::ostream& out);

}  // namespace driverhost
