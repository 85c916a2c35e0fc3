// Counts the allocations of the calling thread through the program's own
// global operator new (AllocationCounter.cpp replaces it), so that a
// measured loop can show that it allocates nothing.
#pragma once

#include <cstddef>

namespace allocationcounter {

// Allocations made by this thread since it started.
std::size_t ThreadAllocations();

}  // namespace allocationcounter
