/*
 * Integer arithmetic for the second library, where defining DELAY_LIB_B_WITHOUT_SUBTRACT leaves
 * Subtract out.
 */
#include "tests/platform/delayload/DelayLibB.h"

namespace delaylib {

int Multiply(int a, int b) { return a * b; }

#if !defined(DELAY_LIB_B_WITHOUT_SUBTRACT)
int Subtract(int a, int b) { return a - b; }
#endif

}  // namespace delaylib
