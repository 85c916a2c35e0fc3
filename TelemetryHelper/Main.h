// The telemetry helper's program entry, as Windows calls it: only the
// command line (the text after the program name) is used. Answers 0 in
// every case.
#pragma once

#include "platform/WinTypes.h"

int wWinMain(HINSTANCE instance, HINSTANCE previousInstance, LPWSTR commandLine, int showCommand);
