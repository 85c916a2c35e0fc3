// Traces of the telemetry helper: TELEMETRY_TRACE(method, format, ...) adds a
// trace of the helper's category with the given method name.
//
// Traces never carry property values (they hold printer addresses and job
// properties): a command line is described by its descriptor, its argument
// count and the arguments' lengths only.
#pragma once

#include <string_view>

#include "outside/Brannel/CQString.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"

#define TELEMETRY_TRACE(method, ...) Q_TRACE_IN(method, DebugMessageCategory::INFO, __VA_ARGS__)

namespace telemetry {

// "descriptor "<argument 0>", <n> arguments of lengths <a>,<b>,..." for a
// command line.
CQString DescribeLineForTrace(std::u16string_view line);

// The calling thread's last error as text ("error 183").
CQString LastErrorText();

}  // namespace telemetry
