/*
 * Begins a timing scope held in a local against the shared performance scopes and ends it at once;
 * the enabled check comes first, so no scope is built otherwise.
 */
#include "complugins/TimingMark.h"

#include "complugins/Debug.h"

void RecordTimingMark(const CQString& method, DWORD line) {
  PerformanceScopes& scopes = GetPerformanceScopes();
  if (!scopes.m_fEnabled) return;
  ModuleTimingScope timing;
  BeginTimingScope(timing, scopes, method, line);
  EndTimingScope(timing);
}

void RecordTimingMark(const CQString& method, DWORD line, const CQString& label) {
  PerformanceScopes& scopes = GetPerformanceScopes();
  if (!scopes.m_fEnabled) return;
  ModuleTimingScope timing;
  BeginTimingScope(timing, scopes, method, line, 0, label);
  EndTimingScope(timing);
}
