// HttpGet: one plain HTTP GET to a device on the network, the platform's
// HTTP service as the device libraries use it.
//
// The endpoint is one that ParseDeviceEndpoint gave (port 80 when it names
// none); the path begins with "/" and holds visible ASCII only, else nothing
// is sent. The request is HTTP/1.0 with "Host" and "Connection: close"; the
// reply is read up to the end of the connection, or up to its
// Content-Length.
//
// Bounds: the whole exchange - name look-up aside, connecting, sending and
// reading - ends at the time-out, and a reply (head and body) longer than
// the cap is dropped unread. A time-out, a refused or broken connection, a
// reply over the cap, a reply that is not HTTP/1.x with a three-digit
// status, a chunked reply or a body shorter than its Content-Length all
// answer nothing. Any status is answered; what it means is the caller's.
//
// Blocking; safe on any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/NetworkEndpoint.h"

namespace platform {

struct HttpLimits {
  std::chrono::milliseconds timeout{5000};
  std::size_t maxReplyBytes = 256 * 1024;

  // The limits of requests to printing devices: a time-out of 5000 ms
  // unless the environment's PLATFORM_DEVICE_TIMEOUT_MS gives another (a
  // whole number of milliseconds from 1 to one day; tests shorten it), and
  // replies of at most 256 KiB.
  static HttpLimits ForDevices();
};

struct HttpReply {
  int status = 0;
  std::string body;
};

std::optional<HttpReply> HttpGet(const DeviceEndpoint& endpoint, std::string_view path, const HttpLimits& limits);

// The reply's status and body from the bytes of a whole reply; nothing when
// they are not an HTTP/1.x reply as above (the parser of HttpGet).
std::optional<HttpReply> ParseHttpReply(std::string_view bytes);

}  // namespace platform
