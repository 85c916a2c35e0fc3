/*
 * Keeps the visual styles switch in one process-wide atomic, so threads may share it without a
 * lock.
 */
#include "platform/VisualStyles.h"

#include <atomic>

namespace platform {
namespace {

std::atomic<bool> g_visualStylesActive{false};

}  // namespace

bool VisualStylesActive() { return g_visualStylesActive.load(); }

void SetVisualStylesActive(bool active) { g_visualStylesActive.store(active); }

}  // namespace platform
