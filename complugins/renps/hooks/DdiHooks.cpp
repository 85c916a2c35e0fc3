// The drawing hooks and the escape hook.
//
// Each drawing hook finds the device context of its surface, the plug-in's
// state of it and the core driver's own function that EnablePDEV saved for
// its entry (HookContext.h), records that the page has drawing (the drawing
// mark: the count of pages started since the last drawing call goes back to
// 0; SendPage reads the last page drawn on from it), and calls the core
// function with the same arguments, answering its result unchanged.
// QueryDeviceSupport draws nothing and makes no mark. The three bitmap-copy
// hooks (CopyBits, StretchBlt, StretchBltROP) bracket the core call for the
// JPEG pass: its start call, the mark, the pass's nesting count raised, the
// core call, the count lowered, its end call; so a copy the core driver
// makes through another hooked function from inside one of them runs with
// the count above 0, and the count is back where it was afterwards.
//
// A surface without a device context, a device context without the
// plug-in's state or a core driver without the function is reported and
// answered FALSE; nothing is marked or called. The checks cost the common
// path (text, paths, blends, gradients) no allocation and no trace. The
// drawing hooks let exceptions through to their caller.
#include "complugins/renps/hooks/DdiHooks.h"

#include "complugins/renps/hooks/HookContext.h"
#include "complugins/renps/jpeg/PSJpeg.h"

using ddihook::CoreFunction;
using ddihook::FindHookContext;
using ddihook::HookSite;

namespace {

// What a drawing hook needs to call through: its device context, the
// plug-in's state of it and the core driver's function for its entry.
template <typename Function>
struct CoreCall {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  Function* pfnCore = nullptr;
};

// False (reported) when the surface has no device context, the device
// context has no state of the plug-in or the core driver has no function
// for the entry.
template <typename Function>
bool FindCoreCall(SURFOBJ* pso, const char* surfaceExpression, DdiHookSlot slot, const QelvoReportSite& site,
                  CoreCall<Function>& call) {
  if (!FindHookContext(pso, site, call.pdevobj, call.pState, surfaceExpression)) return false;
  call.pfnCore = CoreFunction<Function>(*call.pState, slot, site);
  return call.pfnCore != nullptr;
}

// The page has drawing: no page has started since the last drawing call.
void MarkDrawing(QOemPdevPs& state) { state.m_dwPageCounterBase = 0; }

// A drawing hook without the JPEG pass's brackets.
template <typename Function, typename... Args>
BOOL DrawThrough(SURFOBJ* pso, const char* surfaceExpression, DdiHookSlot slot, const QelvoReportSite& site,
                 Args... args) {
  CoreCall<Function> call;
  if (!FindCoreCall(pso, surfaceExpression, slot, site, call)) return FALSE;
  MarkDrawing(*call.pState);
  return call.pfnCore(pso, args...);
}

// A bitmap-copy hook: the core call inside the JPEG pass's brackets, with
// the copy's source surface.
template <typename Function, typename... Args>
BOOL CopyThrough(SURFOBJ* psoDest, SURFOBJ* psoSrc, DdiHookSlot slot, const QelvoReportSite& site, Args... args) {
  CoreCall<Function> call;
  if (!FindCoreCall(psoDest, "psoDest->dhpdev", slot, site, call)) return FALSE;
  PSJpeg* pJpeg = call.pState->m_oJpeg.get();
  if (pJpeg != nullptr) pJpeg->ProcessGraphicsCall(call.pdevobj, psoSrc, true);
  MarkDrawing(*call.pState);
  if (pJpeg != nullptr) ++pJpeg->m_iProcessingGraphicsCallRef;
  const BOOL result = call.pfnCore(psoDest, psoSrc, args...);
  if (pJpeg != nullptr) {
    pJpeg->DecRef();
    pJpeg->ProcessGraphicsCall(call.pdevobj, psoSrc, false);
  }
  return result;
}

}  // namespace

BOOL OEMCopyBits(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest, POINTL* pptlSrc) {
  return CopyThrough<decltype(OEMCopyBits)>(psoDest, psoSrc, DDI_HOOK_COPYBITS, HookSite(__LINE__, "OEMCopyBits"),
                                            pco, pxlo, prclDest, pptlSrc);
}

BOOL OEMBitBlt(SURFOBJ* psoTrg, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclTrg,
               POINTL* pptlSrc, POINTL* pptlMask, BRUSHOBJ* pbo, POINTL* pptlBrush, ROP4 rop4) {
  return DrawThrough<decltype(OEMBitBlt)>(psoTrg, "psoTrg->dhpdev", DDI_HOOK_BITBLT, HookSite(__LINE__, "OEMBitBlt"),
                                          psoSrc, psoMask, pco, pxlo, prclTrg, pptlSrc, pptlMask, pbo, pptlBrush,
                                          rop4);
}

BOOL OEMStretchBlt(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                   COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                   ULONG iMode) {
  return CopyThrough<decltype(OEMStretchBlt)>(psoDest, psoSrc, DDI_HOOK_STRETCHBLT,
                                              HookSite(__LINE__, "OEMStretchBlt"), psoMask, pco, pxlo, pca,
                                              pptlHTOrg, prclDest, prclSrc, pptlMask, iMode);
}

BOOL OEMTextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL* prclExtra, RECTL* prclOpaque,
                BRUSHOBJ* pboFore, BRUSHOBJ* pboOpaque, POINTL* pptlOrg, MIX mix) {
  return DrawThrough<decltype(OEMTextOut)>(pso, "pso->dhpdev", DDI_HOOK_TEXTOUT, HookSite(__LINE__, "OEMTextOut"),
                                           pstro, pfo, pco, prclExtra, prclOpaque, pboFore, pboOpaque, pptlOrg, mix);
}

BOOL OEMStrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pbo, POINTL* pptlBrushOrg,
                   LINEATTRS* plineattrs, MIX mix) {
  return DrawThrough<decltype(OEMStrokePath)>(pso, "pso->dhpdev", DDI_HOOK_STROKEPATH,
                                              HookSite(__LINE__, "OEMStrokePath"), ppo, pco, pxo, pbo, pptlBrushOrg,
                                              plineattrs, mix);
}

BOOL OEMFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* pbo, POINTL* pptlBrushOrg, MIX mix,
                 FLONG flOptions) {
  return DrawThrough<decltype(OEMFillPath)>(pso, "pso->dhpdev", DDI_HOOK_FILLPATH, HookSite(__LINE__, "OEMFillPath"),
                                            ppo, pco, pbo, pptlBrushOrg, mix, flOptions);
}

BOOL OEMStrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ* pxo, BRUSHOBJ* pboStroke,
                          LINEATTRS* plineattrs, BRUSHOBJ* pboFill, POINTL* pptlBrushOrg, MIX mixFill,
                          FLONG flOptions) {
  return DrawThrough<decltype(OEMStrokeAndFillPath)>(pso, "pso->dhpdev", DDI_HOOK_STROKEANDFILLPATH,
                                                     HookSite(__LINE__, "OEMStrokeAndFillPath"), ppo, pco, pxo,
                                                     pboStroke, plineattrs, pboFill, pptlBrushOrg, mixFill,
                                                     flOptions);
}

BOOL OEMStretchBltROP(SURFOBJ* psoDest, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
                      COLORADJUSTMENT* pca, POINTL* pptlHTOrg, RECTL* prclDest, RECTL* prclSrc, POINTL* pptlMask,
                      ULONG iMode, BRUSHOBJ* pbo, DWORD rop4) {
  return CopyThrough<decltype(OEMStretchBltROP)>(psoDest, psoSrc, DDI_HOOK_STRETCHBLTROP,
                                                 HookSite(__LINE__, "OEMStretchBltROP"), psoMask, pco, pxlo, pca,
                                                 pptlHTOrg, prclDest, prclSrc, pptlMask, iMode, pbo, rop4);
}

BOOL OEMPlgBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, SURFOBJ* psoMask, CLIPOBJ* pco, XLATEOBJ* pxlo,
               COLORADJUSTMENT* pca, POINTL* pptlBrushOrg, POINTFIX* pptfx, RECTL* prcl, POINTL* pptl, ULONG iMode) {
  return DrawThrough<decltype(OEMPlgBlt)>(psoDst, "psoDst->dhpdev", DDI_HOOK_PLGBLT, HookSite(__LINE__, "OEMPlgBlt"),
                                          psoSrc, psoMask, pco, pxlo, pca, pptlBrushOrg, pptfx, prcl, pptl, iMode);
}

BOOL OEMTransparentBlt(SURFOBJ* psoDst, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDst,
                       RECTL* prclSrc, ULONG iTransColor, ULONG ulReserved) {
  return DrawThrough<decltype(OEMTransparentBlt)>(psoDst, "psoDst->dhpdev", DDI_HOOK_TRANSPARENTBLT,
                                                  HookSite(__LINE__, "OEMTransparentBlt"), psoSrc, pco, pxlo,
                                                  prclDst, prclSrc, iTransColor, ulReserved);
}

BOOL OEMAlphaBlend(SURFOBJ* psoDest, SURFOBJ* psoSrc, CLIPOBJ* pco, XLATEOBJ* pxlo, RECTL* prclDest,
                   RECTL* prclSrc, BLENDOBJ* pBlendObj) {
  return DrawThrough<decltype(OEMAlphaBlend)>(psoDest, "psoDest->dhpdev", DDI_HOOK_ALPHABLEND,
                                              HookSite(__LINE__, "OEMAlphaBlend"), psoSrc, pco, pxlo, prclDest,
                                              prclSrc, pBlendObj);
}

BOOL OEMGradientFill(SURFOBJ* psoDest, CLIPOBJ* pco, XLATEOBJ* pxlo, TRIVERTEX* pVertex, ULONG nVertex, PVOID pMesh,
                     ULONG nMesh, RECTL* prclExtents, POINTL* pptlDitherOrg, ULONG ulMode) {
  return DrawThrough<decltype(OEMGradientFill)>(psoDest, "psoDest->dhpdev", DDI_HOOK_GRADIENTFILL,
                                                HookSite(__LINE__, "OEMGradientFill"), pco, pxlo, pVertex, nVertex,
                                                pMesh, nMesh, prclExtents, pptlDitherOrg, ulMode);
}

BOOL OEMQueryDeviceSupport(SURFOBJ* pso, XLATEOBJ* pxlo, XFORMOBJ* pxo, ULONG iType, ULONG cjIn, PVOID pvIn,
                           ULONG cjOut, PVOID pvOut) {
  // A question to the core driver, not drawing: no mark.
  CoreCall<decltype(OEMQueryDeviceSupport)> call;
  if (!FindCoreCall(pso, "pso->dhpdev", DDI_HOOK_QUERYDEVICESUPPORT, HookSite(__LINE__, "OEMQueryDeviceSupport"),
                    call)) {
    return FALSE;
  }
  return call.pfnCore(pso, pxlo, pxo, iType, cjIn, pvIn, cjOut, pvOut);
}
