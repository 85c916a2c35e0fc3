// The printer property of a telemetry event: "printer_Id" arrives holding
// the printer's network address and leaves holding the printer's identity
// (or is removed); the address itself is never passed on.
//
// The device's serial number and DNS name are asked once per address for
// the life of the process and kept, blank answers included.
#pragma once

#include "outside/Brannel/TelemetryUtil.h"

namespace telemetry {

inline constexpr const char16_t* PRINTER_ID_KEY = u"printer_Id";
inline constexpr const char16_t* PRINTER_ID_NAME_KEY = u"printer_Id_Name";

// Replaces the address in "printer_Id" by the identity that sender derives;
// adds "printer_Id_Name" (unless present) when the identity has a name.
void ResolvePrinterIdentity(TelemetryStringProperties& strings, TelemetryUtil& sender);

}  // namespace telemetry
