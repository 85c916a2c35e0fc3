// The host's whole run: the document's check, the printer, the installation
// of the driver's modules, the plug-in's library and its life
// (PluginSession).
#pragma once

#include <ostream>

#include "tools/DriverHost/HostOptions.h"

namespace driverhost {

// Runs the plug-in's life on the printer, reporting to out. Returns only
// when every step passed; anything that fails throws HostError (or another
// exception) with the first cause, so that it reaches the exit status.
void RunHost(const HostOptions& options, std::ostream& out);

}  // namespace driverhost
