// The trace configuration of the machine: HKEY_LOCAL_MACHINE
// "Software\Qelvo\QuendalDebugConfig", value "LogFileName" (REG_SZ, the
// trace file; a Windows or Linux path) and value "IncludedMsgCategories"
// (REG_SZ, the category names of DebugMessageCategories.h).
//
// Tracing is on when "LogFileName" is present and not empty; then the
// messages of the included categories are written to that file, and
// performance measurement is on when the categories include "perf" (or
// "all"). Assertion and exception reports are written whenever tracing is
// on, whatever the categories.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"

struct TraceConfiguration {
  static constexpr const WCHAR* REGISTRY_KEY = u"Software\\Qelvo\\QuendalDebugConfig";
  static constexpr const WCHAR* LOG_FILE_VALUE = u"LogFileName";
  static constexpr const WCHAR* CATEGORIES_VALUE = u"IncludedMsgCategories";

  CQString logFileName;
  DebugMessageCategories includedCategories = 0;

  bool IsTracingOn() const { return !logFileName.IsEmpty(); }
  bool IsPerformanceMeasurementOn() const {
    return IsTracingOn() && (includedCategories & DebugMessageCategory::PERF) != 0;
  }

  // Reads the machine's configuration; a missing key or value, or no
  // machine directory at all, leaves tracing off.
  static TraceConfiguration ReadFromRegistry();
};
