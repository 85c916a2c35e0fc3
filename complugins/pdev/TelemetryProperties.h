// TelemetryProperties: the job's telemetry record, kept in the per-PDEV
// state: a map of string properties and a map of numeric properties, each
// ordered by key, in the forms that the utility library's launcher takes.
// The numeric map is declared last so that it goes first when the record is
// destroyed.
#pragma once

#include "outside/Brannel/TelemetryUtil.h"

struct TelemetryProperties {
  TelemetryStringProperties m_mapStringProperties;
  TelemetryNumericProperties m_mapNumericProperties;
};
