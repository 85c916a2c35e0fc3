/*
 * Stands in for the core driver's document and page functions by routing each call to the current
 * recorder. The functions in the table are plain function pointers without an object argument, so
 * they reach the recorder through a file-wide pointer. Constructing a recorder makes it current
 * and destroying it brings back the previous one, so recorders must end in the reverse order of
 * their making. Nothing here locks, so calls and recorder changes belong on one thread.
 */
#include "tests/support/RecordingCoreDdi.h"

#include <memory>

namespace testsupport {

namespace {

RecordingCoreDdi* g_pCurrent = nullptr;

BOOL CoreStartDoc(SURFOBJ* pso, PWSTR pwszDocName, DWORD dwJobId) {
  RecordingCoreDdi::Call call{INDEX_DrvStartDoc, pso};
  // Keeps a null name apart from an empty one, which leave the same documentName.
  call.fDocumentName = pwszDocName != nullptr;
  if (pwszDocName != nullptr) call.documentName = pwszDocName;
  call.jobId = dwJobId;
  return RecordingCoreDdi::Record(call);
}

BOOL CoreEndDoc(SURFOBJ* pso, FLONG fl) {
  RecordingCoreDdi::Call call{INDEX_DrvEndDoc, pso};
  call.flags = fl;
  return RecordingCoreDdi::Record(call);
}

BOOL CoreStartPage(SURFOBJ* pso) { return RecordingCoreDdi::Record(RecordingCoreDdi::Call{INDEX_DrvStartPage, pso}); }

BOOL CoreSendPage(SURFOBJ* pso) { return RecordingCoreDdi::Record(RecordingCoreDdi::Call{INDEX_DrvSendPage, pso}); }

}  // namespace

RecordingCoreDdi::RecordingCoreDdi(const std::vector<ULONG>& omitted) : m_pPrevious(g_pCurrent) {
  const DRVFN all[] = {
      {INDEX_DrvStartDoc, reinterpret_cast<PFN>(&CoreStartDoc)},
      {INDEX_DrvEndDoc, reinterpret_cast<PFN>(&CoreEndDoc)},
      {INDEX_DrvStartPage, reinterpret_cast<PFN>(&CoreStartPage)},
      {INDEX_DrvSendPage, reinterpret_cast<PFN>(&CoreSendPage)},
  };
  // The table is built before the object becomes current; if building it throws, g_pCurrent does
  // not point at a dead object.
  m_pTable = std::make_unique<CoreFunctionTable>(all, omitted);
  g_pCurrent = this;
}

RecordingCoreDdi::~RecordingCoreDdi() { g_pCurrent = m_pPrevious; }

std::vector<RecordingCoreDdi::Call> RecordingCoreDdi::CallsOf(ULONG iFunc) const {
  std::vector<Call> found;
  for (const Call& call : calls) {
    if (call.iFunc == iFunc) found.push_back(call);
  }
  return found;
}

BOOL RecordingCoreDdi::Record(const Call& call) {
  if (g_pCurrent == nullptr) return FALSE;
  // The call is recorded before the hook runs, and the answer is read after it, so onCall can
  // inspect calls and set the answer to this very call.
  g_pCurrent->calls.push_back(call);
  if (g_pCurrent->onCall) g_pCurrent->onCall(call);
  return g_pCurrent->answer;
}

}  // namespace testsupport
