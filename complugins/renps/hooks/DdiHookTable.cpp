#include "complugins/renps/hooks/DdiHookTable.h"

#include "complugins/renps/hooks/DdiHooks.h"

namespace {

template <typename Function>
PFN Entry(Function* function) {
  return reinterpret_cast<PFN>(function);
}

// Made on first use, not at load: the module's start-up order stays as
// ModuleStartupOrder.h gives it.
struct HookTable {
  DRVFN entries[DDI_HOOK_COUNT];
};

HookTable MakeHookTable() {
  HookTable table{};
  auto set = [&table](DdiHookSlot slot, ULONG iFunc, PFN pfn) { table.entries[slot] = DRVFN{iFunc, pfn}; };
  set(DDI_HOOK_COPYBITS, INDEX_DrvCopyBits, Entry(&OEMCopyBits));
  set(DDI_HOOK_BITBLT, INDEX_DrvBitBlt, Entry(&OEMBitBlt));
  set(DDI_HOOK_STRETCHBLT, INDEX_DrvStretchBlt, Entry(&OEMStretchBlt));
  set(DDI_HOOK_TEXTOUT, INDEX_DrvTextOut, Entry(&OEMTextOut));
  set(DDI_HOOK_STROKEPATH, INDEX_DrvStrokePath, Entry(&OEMStrokePath));
  set(DDI_HOOK_FILLPATH, INDEX_DrvFillPath, Entry(&OEMFillPath));
  set(DDI_HOOK_STROKEANDFILLPATH, INDEX_DrvStrokeAndFillPath, Entry(&OEMStrokeAndFillPath));
  set(DDI_HOOK_STARTPAGE, INDEX_DrvStartPage, Entry(&OEMStartPage));
  set(DDI_HOOK_SENDPAGE, INDEX_DrvSendPage, Entry(&OEMSendPage));
  set(DDI_HOOK_ESCAPE, INDEX_DrvEscape, Entry(&OEMEscape));
  set(DDI_HOOK_STARTDOC, INDEX_DrvStartDoc, Entry(&OEMStartDoc));
  set(DDI_HOOK_ENDDOC, INDEX_DrvEndDoc, Entry(&OEMEndDoc));
  set(DDI_HOOK_STRETCHBLTROP, INDEX_DrvStretchBltROP, Entry(&OEMStretchBltROP));
  set(DDI_HOOK_PLGBLT, INDEX_DrvPlgBlt, Entry(&OEMPlgBlt));
  set(DDI_HOOK_TRANSPARENTBLT, INDEX_DrvTransparentBlt, Entry(&OEMTransparentBlt));
  set(DDI_HOOK_ALPHABLEND, INDEX_DrvAlphaBlend, Entry(&OEMAlphaBlend));
  set(DDI_HOOK_GRADIENTFILL, INDEX_DrvGradientFill, Entry(&OEMGradientFill));
  set(DDI_HOOK_QUERYDEVICESUPPORT, INDEX_DrvQueryDeviceSupport, Entry(&OEMQueryDeviceSupport));
  return table;
}

}  // namespace

DRVFN* GetDdiHookTable() {
  static HookTable table = MakeHookTable();
  return table.entries;
}
