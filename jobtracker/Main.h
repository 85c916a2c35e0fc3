// The job tracker's program entry.
#pragma once

#include "platform/WinTypes.h"

// Runs the job tracker with the command line (without the program name);
// always answers 0.
int wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
