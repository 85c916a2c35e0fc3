// The test libraries' functions as a module that binds them lazily calls
// them: DelayLibraryCalls.cpp is built into each test consumer module, so
// the addresses it hands out are that module's trampolines.
#pragma once

#include "tests/platform/delayload/DelayLibA.h"
#include "tests/platform/delayload/DelayLibB.h"

struct DelayLibraryCalls {
  // DelayLibA.dll
  int (*add)(int, int);
  double (*scale)(double, int, float);
  delaylib::SmallPair (*makePair)(int, double);
  delaylib::LargeRecord (*makeRecord)(long long, double, const char*);
  double (*sumDoubles)(int, ...);
  void (*many)(int, int, int, int, int, int, int, int, int, int, double, double, double, double, double, double,
               double, double, double, double, delaylib::SmallPair, delaylib::LargeRecord);
  delaylib::ManyArguments (*lastManyArguments)();
  void (*throwMessage)(const char*);
  const char* (*loadedFrom)();
  // Builds a delaylib::Counter at start and answers its value after steps
  // calls of Next (a constructor and a member function of the library).
  int (*countFrom)(int start, int steps);
  // DelayLibB.dll
  int (*multiply)(int, int);
  int (*subtract)(int, int);
};

const DelayLibraryCalls& GetDelayLibraryCalls();
