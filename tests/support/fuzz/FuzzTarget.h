// What a fuzz target defines: the function that takes one input, and
// (optionally) the valid inputs that mutation starts from. The driver
// (FuzzDriver.cpp) runs the target over the seeds and over mutated copies of
// them; the sanitizer build turns any out-of-bounds access, leak or
// undefined behaviour into a failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Runs one input; the answer is ignored (kept for libFuzzer's signature so a
// target also builds as a libFuzzer target).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Valid inputs to start from; a target without them starts from random bytes.
std::vector<std::string> FuzzSeedInputs() __attribute__((weak));
