/*
 * Stands in for the core driver: each template instance is a plain function with the signature of
 * one OEM hook, and the constructor puts their addresses into a function table. A called function
 * turns its arguments into words and hands them to Record, which finds its object through
 * g_pCurrent because a function pointer carries no object. The constructor saves the previous
 * current object and the destructor restores it, so nested objects must be destroyed in the
 * reverse order of their making.
 */
#include "tests/complugins/renps/hooks/DrawingCoreDdi.h"

#include <memory>

#include "complugins/renps/hooks/DdiHooks.h"

namespace plugintest {

namespace {

DrawingCoreDdi* g_pCurrent = nullptr;

template <ULONG Index, typename Function>
struct Recorder;

template <ULONG Index, typename Result, typename... Args>
struct Recorder<Index, Result(Args...)> {
  static Result Function(Args... args) {
    return static_cast<Result>(DrawingCoreDdi::Record({Index, {ArgumentWord(args)...}}));
  }
};

// The cast to PFN drops the signature, so a caller has to cast back to exactly Function before
// calling.
template <ULONG Index, typename Function>
DRVFN Entry() {
  return DRVFN{Index, reinterpret_cast<PFN>(&Recorder<Index, Function>::Function)};
}

}  // namespace

DrawingCoreDdi::DrawingCoreDdi(const std::vector<ULONG>& omitted) : m_pPrevious(g_pCurrent) {
  const DRVFN all[] = {
      Entry<INDEX_DrvCopyBits, decltype(OEMCopyBits)>(),
      Entry<INDEX_DrvBitBlt, decltype(OEMBitBlt)>(),
      Entry<INDEX_DrvStretchBlt, decltype(OEMStretchBlt)>(),
      Entry<INDEX_DrvTextOut, decltype(OEMTextOut)>(),
      Entry<INDEX_DrvStrokePath, decltype(OEMStrokePath)>(),
      Entry<INDEX_DrvFillPath, decltype(OEMFillPath)>(),
      Entry<INDEX_DrvStrokeAndFillPath, decltype(OEMStrokeAndFillPath)>(),
      Entry<INDEX_DrvStartPage, decltype(OEMStartPage)>(),
      Entry<INDEX_DrvSendPage, decltype(OEMSendPage)>(),
      Entry<INDEX_DrvEscape, decltype(OEMEscape)>(),
      Entry<INDEX_DrvStartDoc, decltype(OEMStartDoc)>(),
      Entry<INDEX_DrvEndDoc, decltype(OEMEndDoc)>(),
      Entry<INDEX_DrvStretchBltROP, decltype(OEMStretchBltROP)>(),
      Entry<INDEX_DrvPlgBlt, decltype(OEMPlgBlt)>(),
      Entry<INDEX_DrvTransparentBlt, decltype(OEMTransparentBlt)>(),
      Entry<INDEX_DrvAlphaBlend, decltype(OEMAlphaBlend)>(),
      Entry<INDEX_DrvGradientFill, decltype(OEMGradientFill)>(),
      Entry<INDEX_DrvQueryDeviceSupport, decltype(OEMQueryDeviceSupport)>(),
  };
  m_pTable = std::make_unique<testsupport::CoreFunctionTable>(all, omitted);
  g_pCurrent = this;
}

DrawingCoreDdi::~DrawingCoreDdi() { g_pCurrent = m_pPrevious; }

int DrawingCoreDdi::Record(Call call) {
  if (g_pCurrent == nullptr) return FALSE;
  DrawingCoreDdi& current = *g_pCurrent;
  current.calls.push_back(call);
  // A copy: the call may record further calls.
  if (current.onCall) current.onCall(call);
  // Read after onCall has run, so a callback can still change what this very call returns.
  return current.answer;
}

}  // namespace plugintest
