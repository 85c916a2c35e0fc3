#include "outside/Brannel/DriverLoadedContext.h"

#include <atomic>

namespace {

std::atomic<unsigned long> g_contextsMade{0};
std::atomic<bool> g_spoolerContext{false};

}  // namespace

DriverLoadedContext::DriverLoadedContext() { g_contextsMade.fetch_add(1); }

DriverLoadedContext::~DriverLoadedContext() = default;

bool DriverLoadedContext::WasDriverLoaded() { return g_contextsMade.load() != 0; }

unsigned long DriverLoadedContext::GetContextsMade() { return g_contextsMade.load(); }

bool DriverLoadedContext::IsSpoolerContext() { return g_spoolerContext.load(); }

void DriverLoadedContext::SetSpoolerContext(bool fSpooler) { g_spoolerContext.store(fSpooler); }
