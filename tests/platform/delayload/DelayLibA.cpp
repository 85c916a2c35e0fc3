/*
 * Small functions whose results let a caller see a damaged argument or return value. Many answers
 * nothing itself: it stores its arguments in g_lastMany, which LastManyArguments hands back as a
 * copy, so the two belong in that order and on one thread at a time.
 */
#include "tests/platform/delayload/DelayLibA.h"

#include <dlfcn.h>

#include <cstring>
#include <stdexcept>

namespace delaylib {

namespace {
ManyArguments g_lastMany;
}

int Add(int a, int b) { return a + b; }

double Scale(double value, int factor, float offset) { return value * factor + offset; }

SmallPair MakePair(int number, double value) { return SmallPair{number, value}; }

LargeRecord MakeRecord(long long id, double weight, const char* text) {
  LargeRecord record{id, weight, {}};
  // The text starts zeroed and at most 39 of its 40 bytes are written, so a longer text is cut and
  // still ends in a null.
  std::strncpy(record.text, text, sizeof record.text - 1);
  return record;
}

double SumDoubles(int count, ...) {
  va_list arguments;
  va_start(arguments, count);
  double sum = 0;
  for (int i = 0; i < count; ++i) sum += va_arg(arguments, double);
  va_end(arguments);
  return sum;
}

void Many(int i0, int i1, int i2, int i3, int i4, int i5, int i6, int i7, int i8, int i9, double d0, double d1,
          double d2, double d3, double d4, double d5, double d6, double d7, double d8, double d9, SmallPair pair,
          LargeRecord record) {
  g_lastMany = ManyArguments{{i0, i1, i2, i3, i4, i5, i6, i7, i8, i9}, {d0, d1, d2, d3, d4, d5, d6, d7, d8, d9}, pair,
                             record};
}

ManyArguments LastManyArguments() { return g_lastMany; }

void Throw(const char* message) { throw std::runtime_error(message); }

const char* LoadedFrom() {
  Dl_info info{};
  // The function's own address identifies the library copy it lies in; an empty string means the
  // lookup failed.
  return ::dladdr(reinterpret_cast<void*>(&LoadedFrom), &info) != 0 ? info.dli_fname : "";
}

Counter::Counter(int start) : m_value(start) {}

int Counter::Next() { return ++m_value; }

}  // namespace delaylib
