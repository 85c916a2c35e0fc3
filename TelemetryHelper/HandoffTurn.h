// The turn word: one 64-bit word in a small named section beside the
// hand-off section, which says whose turn it is to use the hand-off section
// and what has become of the line in it. Every change is one compare-and-swap,
// so each line is either taken by the master or taken back by its writer,
// never both and never neither, whoever dies or gives up at whatever moment.
//
//   Open(n)     the section is free; turn n may be claimed (by the writer
//               that holds the turn lock and took the read event)
//   Writing(n)  the writer of turn n is copying its line in
//   Written(n)  line n is complete and waits for the master
//   Taken(n)    the master is copying line n out
//   Closed      no master reads these objects any more
//
//   Open(n) -> Writing(n) -> Written(n) -> Taken(n) -> Open(n+1)
//   Written(n) -> Open(n+1)        the writer took its line back
//   Writing(n) -> Open(n+1)        its writer ended in its turn
//   any -> Closed                  the master ended, or a later master
//                                  retired the objects of one that died
#pragma once

#include <cstdint>

namespace telemetry {

enum class TurnPhase : std::uint32_t { Unset = 0, Open = 1, Writing = 2, Written = 3, Taken = 4, Closed = 5 };

struct TurnState {
  std::uint32_t turn = 0;
  TurnPhase phase = TurnPhase::Unset;

  friend bool operator==(const TurnState&, const TurnState&) = default;
};

class HandoffTurn {
 public:
  // The size of the named section that holds the word.
  static constexpr std::uint32_t SECTION_BYTES = 4096;

  // word: the start of the mapped section (8-byte aligned).
  explicit HandoffTurn(void* word) : m_word(static_cast<std::uint64_t*>(word)) {}

  TurnState Load() const;
  void Store(TurnState state);
  // Moves from expected to desired when the word still holds expected.
  bool Move(TurnState expected, TurnState desired);

 private:
  std::uint64_t* m_word;
};

}  // namespace telemetry
