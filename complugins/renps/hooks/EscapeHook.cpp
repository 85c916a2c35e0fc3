// The escape hook: the GDI escapes of the PostScript driver (ExtEscape).
//
// The hook answers a few escapes itself: two fixed answers (0xF4357631,
// 0xF4357632), whether the next page will be turned by 180 degrees
// (0xF4357633), QUERYESCSUPPORT for the passthrough escapes when the PDEV
// refuses raw PostScript, and 0xF4357630 with an output byte. It keeps the
// page sizes that POSTSCRIPT_INJECTION data announces (InjectedPageSize.h)
// and lets the escape go on to the core driver. Any other escape above
// 0xF435749F goes the private road: the per-PDEV state's item-store
// escapes, the settings queries (SettingsQueryEscapes.h), then the
// watermark's and the LAN fax's handlers; the first answer that is not
// E_NOTIMPL is the hook's. Everything still unanswered goes to the core
// driver's Escape that EnablePDEV saved, with the same arguments.
//
// The hook's own part is guarded: an exception is reported once and the
// hook goes on with the answer reached so far (the core driver when there
// is none). A surface without a device context or plug-in state touches
// nothing and answers 0; so does a core driver without an Escape (reported,
// never called).
#include <cstring>

#include "complugins/devmode/QDevmode.h"
#include "complugins/features/LanFaxVerticalFeature.h"
#include "complugins/features/WatermarkVerticalFeature.h"
#include "complugins/layout/LayoutFeatureManager.h"
#include "complugins/pdev/QOemPdevEscapeCodes.h"
#include "complugins/renps/hooks/DdiHooks.h"
#include "complugins/renps/hooks/HookContext.h"
#include "complugins/renps/hooks/InjectedPageSize.h"
#include "complugins/renps/hooks/SettingsQueryEscapes.h"
#include "outside/Brannel/ExceptionGuard.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/GdiEscapes.h"

using ddihook::CoreFunction;
using ddihook::FindHookContext;
using ddihook::HookSite;

namespace {

constexpr ULONG ESCAPE_ANSWER_TWO = 0xF4357631;
constexpr ULONG ESCAPE_ANSWER_ZERO = 0xF4357632;
constexpr ULONG ESCAPE_OUTPUT_BYTE = 0xF4357630;
// Escapes above this number are the maker's own.
constexpr ULONG LAST_PUBLIC_ESCAPE = 0xF435749F;

// The escapes an application asks about before it sends raw PostScript or
// EPS; a PDEV that refuses passthrough answers 0 for them.
constexpr ULONG PASSTHROUGH_ESCAPES[] = {
    PASSTHROUGH,
    GETTECHNOLOGY,
    EPSPRINTING,
    POSTSCRIPT_DATA,
    POSTSCRIPT_IGNORE,
    OPENCHANNEL,
    DOWNLOADHEADER,
    CLOSECHANNEL,
    POSTSCRIPT_PASSTHROUGH,
    ENCAPSULATED_POSTSCRIPT,
    POSTSCRIPT_IDENTIFY,
    POSTSCRIPT_INJECTION,
    GET_PS_FEATURESETTING,
    SPCLPASSTHROUGH2,
};

bool IsPassthroughEscape(ULONG iEsc) {
  for (ULONG passthrough : PASSTHROUGH_ESCAPES) {
    if (passthrough == iEsc) return true;
  }
  return false;
}

// QUERYESCSUPPORT while passthrough is refused: 0 for a passthrough escape;
// anything else stays unanswered.
void AnswerEscapeSupport(const QOemPdevPs& state, ULONG cjIn, PVOID pvIn, ULONG& answer) {
  if (!state.m_fPassthroughDisabled || pvIn == nullptr || cjIn < sizeof(DWORD)) return;
  DWORD iQueried = 0;
  std::memcpy(&iQueried, pvIn, sizeof iQueried);
  if (!IsPassthroughEscape(iQueried)) return;
  Q_TRACE(DebugMessageCategory::INFO,
          u"*L: PostScript Passthrough DISABLED (iEsc=%u) (Note: Embedded EPS file not supported with passthrough "
          u"disabled.)",
          iQueried);
  answer = 0;
}

// The maker's escapes: the item store, the settings queries, then the
// watermark and the LAN fax. answer is set as each handler answers, so an
// exception leaves the answer reached so far.
void TakePrivateRoad(PDEVOBJ pdevobj, QOemPdevPs& state, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                     PVOID pvOut, ULONG& answer) {
  answer = state.HandleOemEscape(pdevobj, iEsc, cjIn, pvIn, cjOut, pvOut);
  if (answer != QLV_ESC_ANSWER_NOT_HANDLED) return;
  QDevmode job = QDevmode::QDevmodeWithCachingInPdev(pdevobj, &state);
  if (ddihook::IsSettingsQueryEscape(iEsc)) {
    answer = ddihook::AnswerSettingsQuery(pdevobj, state, job, iEsc, cjIn, pvIn, cjOut, pvOut);
  }
  if (answer == QLV_ESC_ANSWER_NOT_HANDLED && state.m_pWatermark) {
    answer = state.m_pWatermark->EscapeHandler(pdevobj, &state, iEsc, cjIn, pvIn, cjOut, pvOut);
  }
  if (answer == QLV_ESC_ANSWER_NOT_HANDLED && state.m_pLanFax) {
    answer = state.m_pLanFax->EscapeHandler(pdevobj, &state, iEsc, cjIn, pvIn, cjOut, pvOut);
  }
}

void HandleEscape(PDEVOBJ pdevobj, QOemPdevPs& state, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                  PVOID pvOut, ULONG& answer) {
  switch (iEsc) {
    case ESCAPE_ANSWER_TWO:
      answer = 2;
      return;
    case ESCAPE_ANSWER_ZERO:
      answer = 0;
      return;
    case LayoutFeatureManager::ESCAPE_ROTATION_QUERY:
      answer = LayoutFeatureManager::AnswerRotationQueryEscape(pdevobj, state.m_pPrintCoreHelper);
      return;
    case QUERYESCSUPPORT:
      AnswerEscapeSupport(state, cjIn, pvIn, answer);
      return;
    case POSTSCRIPT_INJECTION:
      ddihook::CaptureInjectedPageSize(state.m_oPdlInsertionData, pvIn, cjIn);
      return;
    case ESCAPE_OUTPUT_BYTE:
      if (pvOut != nullptr && cjOut > 0) {
        *static_cast<BYTE*>(pvOut) = 2;
        answer = 1;
        return;
      }
      break;
    default:
      break;
  }
  if (iEsc > LAST_PUBLIC_ESCAPE) TakePrivateRoad(pdevobj, state, iEsc, cjIn, pvIn, cjOut, pvOut, answer);
}

}  // namespace

ULONG OEMEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
  PDEVOBJ pdevobj = nullptr;
  QOemPdevPs* pState = nullptr;
  if (!FindHookContext(pso, HookSite(__LINE__, "OEMEscape"), pdevobj, pState)) return 0;
  QOemPdevPs& state = *pState;
  if (pdevobj->pPublicDM == nullptr) {
    // The job's settings read as empty; the escape is still answered.
    ddihook::ReportHookAssertion("pdevobj->pPublicDM", HookSite(__LINE__, "OEMEscape"));
  }
  ULONG answer = QLV_ESC_ANSWER_NOT_HANDLED;
  QelvoReports::RunGuarded(HookSite(__LINE__, "OEMEscape"),
                           [&] { HandleEscape(pdevobj, state, iEsc, cjIn, pvIn, cjOut, pvOut, answer); });
  if (answer != QLV_ESC_ANSWER_NOT_HANDLED) return answer;
  ULONG result = 0;
  const QelvoReportSite coreSite = HookSite(__LINE__, "OEMEscape");
  QelvoReports::RunGuarded(coreSite, [&] {
    auto* pfnEscape = CoreFunction<decltype(OEMEscape)>(state, DDI_HOOK_ESCAPE, coreSite);
    if (pfnEscape != nullptr) result = pfnEscape(pso, iEsc, cjIn, pvIn, cjOut, pvOut);
  });
  return result;
}
