/*
 * Keeps the turn number and the phase in one 64-bit word, so that a load, store or
 * compare-and-swap covers both at once and no reader sees a new phase with an old turn.
 */
#include "TelemetryHelper/HandoffTurn.h"

#include <atomic>

namespace telemetry {

namespace {

// Turn 1 in phase Open packs to 0x0000000100000001.
std::uint64_t Pack(TurnState state) {
  return (static_cast<std::uint64_t>(state.turn) << 32) | static_cast<std::uint32_t>(state.phase);
}

TurnState Unpack(std::uint64_t word) {
  return TurnState{static_cast<std::uint32_t>(word >> 32), static_cast<TurnPhase>(word & 0xFFFFFFFFu)};
}

static_assert(std::atomic_ref<std::uint64_t>::is_always_lock_free, "the turn word is shared between processes");

}  // namespace

TurnState HandoffTurn::Load() const { return Unpack(std::atomic_ref<std::uint64_t>(*m_word).load()); }

void HandoffTurn::Store(TurnState state) { std::atomic_ref<std::uint64_t>(*m_word).store(Pack(state)); }

// A failed exchange leaves the current word in seen, which is dropped, so a retry needs a new
// Load.
bool HandoffTurn::Move(TurnState expected, TurnState desired) {
  std::uint64_t seen = Pack(expected);
  return std::atomic_ref<std::uint64_t>(*m_word).compare_exchange_strong(seen, Pack(desired));
}

}  // namespace telemetry
