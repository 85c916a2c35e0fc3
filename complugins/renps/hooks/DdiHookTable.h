// The table of hooked driver functions that EnableDriver hands to the core
// driver: 18 entries, each the driver function's number and the plug-in's
// hook, in a fixed order. The per-PDEV state keeps the core driver's own
// function for each entry in the same order, which every hook calls through.
#pragma once

#include "platform/PrinterDdi.h"

inline constexpr ULONG DDI_HOOK_COUNT = 18;

// The place of each hooked function in the table, which is also the place
// of the core driver's function saved for it.
enum DdiHookSlot : ULONG {
  DDI_HOOK_COPYBITS,
  DDI_HOOK_BITBLT,
  DDI_HOOK_STRETCHBLT,
  DDI_HOOK_TEXTOUT,
  DDI_HOOK_STROKEPATH,
  DDI_HOOK_FILLPATH,
  DDI_HOOK_STROKEANDFILLPATH,
  DDI_HOOK_STARTPAGE,
  DDI_HOOK_SENDPAGE,
  DDI_HOOK_ESCAPE,
  DDI_HOOK_STARTDOC,
  DDI_HOOK_ENDDOC,
  DDI_HOOK_STRETCHBLTROP,
  DDI_HOOK_PLGBLT,
  DDI_HOOK_TRANSPARENTBLT,
  DDI_HOOK_ALPHABLEND,
  DDI_HOOK_GRADIENTFILL,
  DDI_HOOK_QUERYDEVICESUPPORT,
};
static_assert(DDI_HOOK_QUERYDEVICESUPPORT + 1 == DDI_HOOK_COUNT);

// The table; it lives as long as the module.
DRVFN* GetDdiHookTable();
