// The test library DelayLibA.dll, which the delay-load tests bind lazily.
// Its functions take and give back arguments of every kind that the calling
// convention passes differently, and record what they received, so a test
// can see that a call reached the library unchanged.
#pragma once

#include <cstdarg>

namespace delaylib {

// Passed in one integer and one vector register.
struct SmallPair {
  int number;
  double value;
};

// Passed and returned in memory.
struct LargeRecord {
  long long id;
  double weight;
  char text[40];
};

// What Many received.
struct ManyArguments {
  int integers[10];
  double doubles[10];
  SmallPair pair;
  LargeRecord record;
};

int Add(int a, int b);
double Scale(double value, int factor, float offset);
SmallPair MakePair(int number, double value);
LargeRecord MakeRecord(long long id, double weight, const char* text);
// The sum of count arguments of type double that follow.
double SumDoubles(int count, ...);
// More arguments than registers: the rest are passed on the stack.
void Many(int i0, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8, int i9, double d0, double d1,
          double d2, double d3, double d4, double d5, double d6, double d7, double d8, double d9, SmallPair pair,
          LargeRecord record);
ManyArguments LastManyArguments();
// Throws std::runtime_error with the message.
[[noreturn]] void Throw(const char* message);
// The file that this copy of the library was loaded from.
const char* LoadedFrom();

class Counter {
 public:
  explicit Counter(int start);
  int Next();

 private:
  int m_value;
};

}  // namespace delaylib
