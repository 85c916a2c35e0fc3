// The reasons for which the loader calls a library's entry point (DllMain):
// the library was loaded into the process or is being unloaded, a thread
// started or ended.
#pragma once

#include "platform/WinTypes.h"

constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;
