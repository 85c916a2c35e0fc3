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
  return HookTable{{
    {INDEX_DrvCopyBits, Entry(&OEMCopyBits)},
    {INDEX_DrvBitBlt, Entry(&OEMBitBlt)},
    {INDEX_DrvStretchBlt, Entry(&OEMStretchBlt)},
    {INDEX_DrvTextOut, Entry(&OEMTextOut)},
    {INDEX_DrvStrokePath, Entry(&OEMStrokePath)},
    {INDEX_DrvFillPath, Entry(&OEMFillPath)},
    {INDEX_DrvStrokeAndFillPath, Entry(&OEMStrokeAndFillPath)},
    {INDEX_DrvStartPage, Entry(&OEMStartPage)},
    {INDEX_DrvSendPage, Entry(&OEMSendPage)},
    {INDEX_DrvEscape, Entry(&OEMEscape)},
    {INDEX_DrvStartDoc, Entry(&OEMStartDoc)},
    {INDEX_DrvEndDoc, Entry(&OEMEndDoc)},
    {INDEX_DrvStretchBltROP, Entry(&OEMStretchBltROP)},
    {INDEX_DrvPlgBlt, Entry(&OEMPlgBlt)},
    {INDEX_DrvTransparentBlt, Entry(&OEMTransparentBlt)},
    {INDEX_DrvAlphaBlend, Entry(&OEMAlphaBlend)},
    {INDEX_DrvGradientFill, Entry(&OEMGradientFill)},
    {INDEX_DrvQueryDeviceSupport, Entry(&OEMQueryDeviceSupport)},
  }};
}

}  // namespace

DRVFN* GetDdiHookTable() {
  static HookTable table = MakeHookTable();
  return table.entries;
}
