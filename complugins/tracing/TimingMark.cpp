#include "complugins/tracing/TimingMark.h"

#include "complugins/tracing/ModuleTiming.h"

void RecordTimingMark(const WCHAR* method, DWORD line, const WCHAR* label) {
  // A module timing that ends as soon as it has begun.
  ScopedModuleTiming mark(method, line, label);
}
