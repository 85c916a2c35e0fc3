// The test library DelayLibB.dll, the second library that the delay-load
// tests bind lazily. DelayLibBShort.dll is an older build of it without
// Subtract, for a library that lacks a function its caller was built with.
#pragma once

namespace delaylib {

int Multiply(int a, int b);
int Subtract(int a, int b);

}  // namespace delaylib
