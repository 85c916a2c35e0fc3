/*
 * Gathers the libraries' functions in one constant table of pointers, with Counter wrapped in a
 * plain function because a constructor has no address to store.
 */
#include "tests/platform/delayload/DelayLibraryCalls.h"

namespace {

int CountFrom(int start, int steps) {
  delaylib::Counter counter(start);
  int value = start;
  for (int i = 0; i < steps; ++i) value = counter.Next();
  return value;
}

}  // namespace

const DelayLibraryCalls& GetDelayLibraryCalls() {
  // Entries are matched by position, so they must follow the field order of DelayLibraryCalls.
  static const DelayLibraryCalls calls{
      &delaylib::Add,        &delaylib::Scale,  &delaylib::MakePair,   &delaylib::MakeRecord,
      &delaylib::SumDoubles, &delaylib::Many,   &delaylib::LastManyArguments,
      &delaylib::Throw,      &delaylib::LoadedFrom, &CountFrom,        &delaylib::Multiply,
      &delaylib::Subtract,
  };
  return calls;
}
