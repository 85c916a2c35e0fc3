/*
 * Splits a document's length into buffer sizes that add up to it, either evenly or from a seeded
 * generator.
 */
#include "tools/DriverHost/DocumentBuffers.h"

#include <algorithm>
#include <random>

namespace driverhost {

namespace {

constexpr size_t LARGEST_RANDOM_BUFFER = 8192;

}  // namespace

std::vector<size_t> FixedCuts(size_t documentSize, size_t bufferSize) {
  std::vector<size_t> cuts;
  // A size of 0 would never advance the loop. As an example, 10 bytes in buffers of 4 give 4, 4
  // and 2.
  if (bufferSize == 0) bufferSize = 1;
  for (size_t done = 0; done < documentSize; done += bufferSize) {
    cuts.push_back(std::min(bufferSize, documentSize - done));
  }
  return cuts;
}

std::vector<size_t> RandomCuts(size_t documentSize, unsigned long seed) {
  std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
  // Small buffers (empty and one byte among them) as often as large ones.
  std::uniform_int_distribution<size_t> scale(0, 13);
  std::vector<size_t> cuts;
  size_t done = 0;
  while (done < documentSize) {
    // Picks a power of two from 1 to 8192, then a size from 0 to that limit: scale 3 allows 0 to 8
    // bytes. A size of 0 leaves done unchanged and the loop draws again.
    const size_t limit = std::min<size_t>(LARGEST_RANDOM_BUFFER, size_t{1} << scale(random));
    const size_t size = std::min(std::uniform_int_distribution<size_t>(0, limit)(random), documentSize - done);
    cuts.push_back(size);
    done += size;
  }
  return cuts;
}

}  // namespace driverhost
