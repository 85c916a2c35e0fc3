// The 64-bit category masks that every trace, assertion report, exception
// report and timing message carries, and their names in the trace
// configuration ("IncludedMsgCategories").
//
// Names (compared with case; separated by commas, semicolons, "|" or white
// space):
//   all          every category
//   assert       0x1                 failed assertions, unreachable code
//   exception    0x2                 exception reports
//   info         0x4                 general information
//   detail       0x8                 detailed traces
//   perf         0x10                timing (performance measurement)
//   renderplugin 0x20                the rendering plug-in's messages
//   jobtracker   0x40                the job tracker's messages
//   phonebook    0x80                the fax phonebook utility's messages
//   telemetry    0x100               the telemetry helper's messages
//   delayload    0x4000000           delayed loading of libraries
//   jpeg         0x1000000000000000  the JPEG pass
// Unknown names are ignored.
#pragma once

#include <string_view>

#include "platform/WinTypes.h"

using DebugMessageCategories = ULONGLONG;

namespace DebugMessageCategory {
constexpr DebugMessageCategories NONE = 0;
constexpr DebugMessageCategories ASSERT = 0x1;
constexpr DebugMessageCategories EXCEPTION = 0x2;
constexpr DebugMessageCategories INFO = 0x4;
constexpr DebugMessageCategories DETAIL = 0x8;
constexpr DebugMessageCategories PERF = 0x10;
constexpr DebugMessageCategories RENDER_PLUGIN = 0x20;
constexpr DebugMessageCategories JOB_TRACKER = 0x40;
constexpr DebugMessageCategories PHONEBOOK = 0x80;
constexpr DebugMessageCategories TELEMETRY = 0x100;
constexpr DebugMessageCategories DELAY_LOAD = 0x4000000;
constexpr DebugMessageCategories JPEG = 0x1000000000000000ULL;
constexpr DebugMessageCategories ALL = ~0ULL;

// The mask that a configuration text names.
DebugMessageCategories ParseCategoryList(std::u16string_view text);
}  // namespace DebugMessageCategory

// Each module's own category bit, given to its sources by its build
// (for example QELVO_MODULE_CATEGORY=0x20 for the rendering plug-in); the
// report macros add it to every message of that module.
#ifndef QELVO_MODULE_CATEGORY
#define QELVO_MODULE_CATEGORY 0
#endif
