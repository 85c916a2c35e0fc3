// How the host cuts a document into the buffers it hands to WritePrinter:
// buffers of one size (the last one shorter), or random sizes from 0 to
// 8192 bytes drawn from a seed, so that a run can be repeated exactly.
#pragma once

#include <cstddef>
#include <vector>

namespace driverhost {

// The buffers' sizes, which add up to documentSize. Fixed sizes never give
// an empty buffer; random cuts may.
std::vector<size_t> FixedCuts(size_t documentSize, size_t bufferSize);
std::vector<size_t> RandomCuts(size_t documentSize, unsigned long seed);

}  // namespace driverhost
