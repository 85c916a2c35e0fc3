// The table of hooked driver functions that EnableDriver hands to the core
// driver: 18 entries, each the driver function's number and the plug-in's
// hook, in a fixed order. The per-PDEV state keeps the core driver's own
// function for each entry in the same order, which every hook calls through.
#pragma once

#include "platform/PrinterDdi.h"

inline constexpr ULONG DDI_HOOK_COUNT = 18;

// The table; it lives as long as the module.
DRVFN* GetDdiHookTable();
