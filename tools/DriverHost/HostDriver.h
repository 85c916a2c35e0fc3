// The host's whole run: the printer, the installation of the driver's
// modules, the plug-in's library and its life (PluginSession).
#pragma once

#include <ostream>

#include "tools/DriverHost/HostOptions.h"

namespace driverhost {

// Runs the plug-in's life on the printer, reporting to out; true when every
// step passed. Throws HostError for what ends the run.
bool RunHost(const HostOptions& options, std::ostream& out);

}  // namespace driverhost
