/*
 * Holds one process-wide responder pointer in an atomic, so it can be set and read without a lock,
 * and drains the calling thread's message queue until it is empty or WM_QUIT comes up.
 */
#include "platform/ui/internal/ModalResponder.h"

#include <atomic>

#include "platform/ui/MessageQueue.h"

namespace platform::ui {
namespace {

std::atomic<ModalResponder*> g_responder{nullptr};

}  // namespace

void SetModalResponder(ModalResponder* responder) { g_responder = responder; }

ModalResponder* CurrentModalResponder() { return g_responder.load(); }

void PumpPendingMessages() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (message.message == WM_QUIT) return;  // left for the outer loop
    PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace platform::ui
