/*
 * Two atomics shared by the whole process hold all the state: a count of contexts made and the
 * declared process kind. Constructing a context raises the count, and the static queries read one
 * or the other without a lock.
 */
#include "outside/Brannel/DriverLoadedContext.h"

#include <atomic>

namespace {

// The destructor does not lower it, so WasDriverLoaded stays true once a context was made.
std::atomic<unsigned long> g_contextsMade{0};
std::atomic<DriverLoadedContext::ProcessKind> g_processKind{DriverLoadedContext::ProcessKind::Application};

}  // namespace

DriverLoadedContext::DriverLoadedContext() { g_contextsMade.fetch_add(1); }

DriverLoadedContext::~DriverLoadedContext() = default;

bool DriverLoadedContext::WasDriverLoaded() { return g_contextsMade.load() != 0; }

unsigned long DriverLoadedContext::GetContextsMade() { return g_contextsMade.load(); }

DriverLoadedContext::ProcessKind DriverLoadedContext::GetProcessKind() { return g_processKind.load(); }

void DriverLoadedContext::SetProcessKind(ProcessKind kind) { g_processKind.store(kind); }

bool DriverLoadedContext::IsSpoolerContext() { return GetProcessKind() == ProcessKind::Spooler; }

bool DriverLoadedContext::IsPrintIsolationHostContext() {
  return GetProcessKind() == ProcessKind::PrintIsolationHost;
}

bool DriverLoadedContext::IsApplicationOrSplWow64Context() {
  const ProcessKind kind = GetProcessKind();
  return kind == ProcessKind::Application || kind == ProcessKind::SplWow64;
}

void DriverLoadedContext::SetSpoolerContext(bool fSpooler) {
  // False replaces any kind declared before, SplWow64 included, with Application.
  SetProcessKind(fSpooler ? ProcessKind::Spooler : ProcessKind::Application);
}
