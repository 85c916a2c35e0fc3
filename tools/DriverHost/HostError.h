// A failure of the driver host that ends its run: the message says what went
// wrong in words for the person who started it.
#pragma once

#include <stdexcept>
#include <string>

namespace driverhost {

class HostError : public std::runtime_error {
 public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace driverhost
