// How the stub store library misbehaves (StubDrommelSetBehaviour).
#pragma once

enum StubDrommelBehaviour : int {
  STUB_NULL_WITHOUT_DONE = 0,  // enumeration answers null and never sets done
  STUB_NEVER_DONE = 1,         // enumeration answers the same person forever
  STUB_ENDLESS_GROUPS = 2,     // enumeration answers groups forever
  STUB_PING_PONG = 3,          // each set's open reports the other set's format
  STUB_ALWAYS_EXISTS = 4,      // every add answers "exists"
};

using StubDrommelSetBehaviourFunction = void (*)(int behaviour);
using StubDrommelCallsFunction = int (*)(int wide, int slot);
