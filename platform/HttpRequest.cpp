/*
 * Performs one HTTP GET over a non-blocking socket. HttpGet checks the path, fixes a deadline,
 * connects, sends the request and collects the reply until its Content-Length is met or the peer
 * closes; ParseHttpReply then judges the bytes. Socket calls are tried first, and WaitFor sleeps
 * only when one would block, so the same deadline bounds connecting, sending and reading. Failures
 * at any step come back as an empty optional without a reason.
 */
#include "platform/HttpRequest.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "platform/AsciiText.h"
#include "platform/WaitSetting.h"

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Sole owner of a descriptor, closing it on every return path of HttpGet. Copying is deleted
// because two owners would close the same number twice; a negative value owns nothing.
class Socket {
 public:
  explicit Socket(int fd) : m_fd(fd) {}
  ~Socket() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int Fd() const { return m_fd; }

 private:
  int m_fd;
};

// Waits until the socket is ready for the events or the deadline passed.
bool WaitFor(int fd, short events, SteadyClock::time_point deadline) {
  for (;;) {
    // The cast drops fractions, so less than one millisecond left already counts as passed.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    // One sleep is capped at 60 seconds, which keeps the value within int. A longer wait goes
    // round the loop again, as does one interrupted by a signal.
    const int ready = ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 60'000)));
    // poll also reports errors and hang-ups here, so true means only that the next socket call
    // will not block; that call tells the outcome.
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

// Blanks and control characters are refused because the path is pasted into the request line,
// where a space or line break would end it early.
bool IsRequestPath(std::string_view path) {
  if (path.empty() || path.front() != '/') return false;
  for (char c : path)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The host as the name look-up takes it: without brackets, the zone after
// a bare "%".
std::string LookupHost(const std::string& host) {
  // For example "[fe80::1%25eth0]" becomes "fe80::1%eth0": the brackets go, then the two
  // characters after the percent sign.
  if (host.size() < 2 || host.front() != '[') return host;
  std::string inner = host.substr(1, host.size() - 2);
  const std::size_t zone = inner.find("%25");
  if (zone != std::string::npos) inner.erase(zone + 1, 2);
  return inner;
}

// A connected socket to one of the host's addresses, or -1.
int Connect(const DeviceEndpoint& endpoint, SteadyClock::time_point deadline) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(endpoint.port == 0 ? 80 : endpoint.port);
  if (::getaddrinfo(LookupHost(endpoint.host).c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int connected = -1;
  // Addresses are tried in the resolver's order until one connects, all against the same deadline.
  for (addrinfo* address = found; address != nullptr && connected < 0; address = address->ai_next) {
    const int fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address->ai_protocol);
    if (fd < 0) continue;
    bool ok = ::connect(fd, address->ai_addr, address->ai_addrlen) == 0;
    // Writability only says that the pending connect has ended; SO_ERROR says whether it
    // succeeded.
    if (!ok && errno == EINPROGRESS && WaitFor(fd, POLLOUT, deadline)) {
      int error = 0;
      socklen_t length = sizeof error;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
    if (ok) {
      connected = fd;
    } else {
      ::close(fd);
    }
  }
  ::freeaddrinfo(found);
  return connected;
}

bool SendAll(int fd, std::string_view bytes, SteadyClock::time_point deadline) {
  while (!bytes.empty()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the peer into an error instead of a SIGPIPE that could end the process.
    const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (!WaitFor(fd, POLLOUT, deadline)) return false;
    } else {
      return false;
    }
  }
  return true;
}

// The header's value in the head (names compared without case); nothing
// when absent.
std::optional<std::string_view> HeaderValue(std::string_view head, std::string_view name) {
  // Starting at the first line break skips the status line. The first matching header wins, and
  // the returned view points into the caller's bytes, so it must not outlive them.
  std::size_t start = head.find("\r\n");
  while (start != std::string_view::npos && start + 2 < head.size()) {
    const std::size_t lineStart = start + 2;
    const std::size_t lineEnd = head.find("\r\n", lineStart);
    const std::string_view line =
        head.substr(lineStart, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - lineStart);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && ascii::EqualNoCase(line.substr(0, colon), name))
      return ascii::Trim(line.substr(colon + 1));
    start = lineEnd;
  }
  return std::nullopt;
}

// A Content-Length value: a whole decimal number and nothing else.
std::optional<std::size_t> ReadLength(std::string_view text) {
  std::size_t length = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
  // from_chars stops at the first non-digit, so the end check refuses "12x"; a number too large
  // for size_t is refused through the error code.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return length;
}

// Whether the bytes hold a whole head with a readable Content-Length and
// at least that much body.
bool HasWholeBody(std::string_view bytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return false;
  const std::optional<std::string_view> lengthText = HeaderValue(bytes.substr(0, headEnd), "Content-Length");
  const std::optional<std::size_t> length = lengthText ? ReadLength(*lengthText) : std::nullopt;
  // The 4 is the blank line's "\r\n\r\n". With the head ending at 34 and 40 bytes received, 40 -
  // 34 - 4 = 2 body bytes are there, enough for a length of 2.
  return length && bytes.size() - headEnd - 4 >= *length;
}

}  // namespace

HttpLimits HttpLimits::ForDevices() {
  HttpLimits limits;
  ReadWaitSetting("PLATFORM_DEVICE_TIMEOUT_MS", 1, limits.timeout);
  return limits;
}

std::optional<HttpReply> ParseHttpReply(std::string_view bytes) {
  const std::size_t headEnd = bytes.find("\r\n\r\n");
  if (headEnd == std::string_view::npos) return std::nullopt;
  const std::string_view head = bytes.substr(0, headEnd);
  // "HTTP/1.x NNN" and then a blank or the end of the line.
  if (head.size() < 12 || head.substr(0, 7) != "HTTP/1." || !ascii::IsDigit(head[7]) || head[8] != ' ')
    return std::nullopt;
  if (!ascii::IsDigit(head[9]) || !ascii::IsDigit(head[10]) || !ascii::IsDigit(head[11])) return std::nullopt;
  // A fourth digit, as in "HTTP/1.1 2000", is refused here.
  if (head.size() > 12 && head[12] != ' ' && head[12] != '\r') return std::nullopt;
  HttpReply reply;
  reply.status = (head[9] - '0') * 100 + (head[10] - '0') * 10 + (head[11] - '0');
  if (auto encoding = HeaderValue(head, "Transfer-Encoding"); encoding && !ascii::EqualNoCase(*encoding, "identity"))
    return std::nullopt;
  std::string_view body = bytes.substr(headEnd + 4);
  // Without a Content-Length everything after the head is the body; with one, surplus bytes are
  // cut off.
  if (auto lengthText = HeaderValue(head, "Content-Length")) {
    const std::optional<std::size_t> length = ReadLength(*lengthText);
    if (!length || body.size() < *length) return std::nullopt;
    body = body.substr(0, *length);
  }
  reply.body = std::string(body);
  return reply;
}

std::optional<HttpReply> HttpGet(const DeviceEndpoint& endpoint, std::string_view path, const HttpLimits& limits) {
  if (!IsRequestPath(path) || endpoint.host.empty()) return std::nullopt;
  // Fixed once, before the name look-up, so time spent in one step is taken from those after it.
  const SteadyClock::time_point deadline = SteadyClock::now() + limits.timeout;
  Socket socket(Connect(endpoint, deadline));
  if (socket.Fd() < 0) return std::nullopt;

  std::string request = "GET ";
  request += path;
  request += " HTTP/1.0\r\nHost: ";
  request += endpoint.host;
  if (endpoint.port != 0) request += ":" + std::to_string(endpoint.port);
  request += "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
  if (!SendAll(socket.Fd(), request, deadline)) return std::nullopt;

  std::string reply;
  char chunk[4096];
  for (;;) {
    const ssize_t got = ::recv(socket.Fd(), chunk, sizeof chunk, 0);
    if (got > 0) {
      // Checked before appending, so the buffer never grows beyond the cap.
      if (reply.size() + static_cast<std::size_t>(got) > limits.maxReplyBytes) return std::nullopt;
      reply.append(chunk, static_cast<std::size_t>(got));
      // A reply with a Content-Length is whole once that much body came.
      if (HasWholeBody(reply)) return ParseHttpReply(reply);
    } else if (got == 0) {
      // The peer's close is the only end mark of a reply without a Content-Length. A reply cut
      // short of its stated length also ends here and is refused by the parser.
      return ParseHttpReply(reply);
    } else if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
      if (!WaitFor(socket.Fd(), POLLIN, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
}

}  // namespace platform
