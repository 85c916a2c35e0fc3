// Waiting for something that another thread or process brings about.
#pragma once

#include <chrono>
#include <functional>

namespace testsupport {

// Asks the condition again and again until it holds; answers false when the
// timeout passed first. The timeout only ends a wait for what does not come:
// give a wide one, never a bound that a busy machine could miss.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds timeout = std::chrono::seconds(60),
               std::chrono::milliseconds interval = std::chrono::milliseconds(5));

}  // namespace testsupport
