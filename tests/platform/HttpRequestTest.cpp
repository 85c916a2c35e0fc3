// The platform's HTTP requests to devices: the reply parser's rules, and
// the time-out, the cap and refused connections against a scripted device.
#include "platform/HttpRequest.h"

#include <gtest/gtest.h>

#include "tests/support/ScriptedDevice.h"

namespace platform {
namespace {

using testsupport::ScriptedDevice;

// A case without a status is a reply the parser must refuse whole. A stated length is binding: 9
// announced with 5 bytes there is refused, while 3 announced with 6 there yields the first 3.
// Without a length, the rest of the bytes is the body, as in "missing". Chunked replies are
// refused, not decoded.
TEST(HttpRequestTest, RepliesAreReadOnlyInTheirOwnForm) {
  const struct {
    std::string bytes;
    std::optional<int> status;
    std::string body;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", 200, "{}"},
      {"HTTP/1.0 404\r\n\r\nmissing", 404, "missing"},
      {"HTTP/1.1 200 OK\r\ncontent-length: 3\r\n\r\nabcdef", 200, "abc"},  // what follows the body is dropped
      {"HTTP/1.1 200 OK\r\n\r\n", 200, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nshort", std::nullopt, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", std::nullopt, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2x\r\n\r\n{}", std::nullopt, ""},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", std::nullopt, ""},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n{}", std::nullopt, ""},  // no end of the head
      {"HTTP/2 200 OK\r\n\r\n", std::nullopt, ""},
      {"HTTP/1.1 20 OK\r\n\r\n", std::nullopt, ""},
      {"HTTP/1.1 2000 OK\r\n\r\n", std::nullopt, ""},
      {"SIP/1.1 200 OK\r\n\r\n", std::nullopt, ""},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    const std::optional<HttpReply> reply = ParseHttpReply(c.bytes);
    // An assertion, because the lines below dereference both optionals: a mismatch has to end the
    // test here.
    ASSERT_EQ(reply.has_value(), c.status.has_value());
    if (!reply) continue;
    EXPECT_EQ(reply->status, *c.status);
    EXPECT_EQ(reply->body, c.body);
  }
}

// One device serves the whole test and only its behaviour and the limits change between requests,
// so the order of the steps matters.
TEST(HttpRequestTest, AnswersWithinTheTimeOutAndTheCapOnly) {
  ScriptedDevice device;
  const DeviceEndpoint endpoint{"127.0.0.1", device.Port()};
  HttpLimits limits;
  limits.timeout = std::chrono::milliseconds(300);

  std::optional<HttpReply> reply = HttpGet(endpoint, ScriptedDevice::kStatePath, limits);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->status, 200);
  EXPECT_NE(reply->body.find("\"connection\""), std::string::npos);
  // Comparing the whole list also proves that one call sends one request; it has to come before
  // the later calls add theirs.
  EXPECT_EQ(device.Requests(), std::vector<std::string>{"GET /qelvo-device/state"});

  device.SetBehaviour(ScriptedDevice::Behaviour::kSilent);
  EXPECT_FALSE(HttpGet(endpoint, ScriptedDevice::kStatePath, limits).has_value()) << "the time-out ends the wait";

  // The cap checks move over a megabyte: a time-out that a busy machine
  // cannot reach keeps them about the cap alone.
  limits.timeout = std::chrono::seconds(30);
  device.SetBehaviour(ScriptedDevice::Behaviour::kOversized);
  EXPECT_FALSE(HttpGet(endpoint, ScriptedDevice::kStatePath, limits).has_value());
  // Same device, same oversized reply, and only the cap is raised, to 2 MiB. Success now shows
  // that the refusal before was not caused by the time-out or the reply's form.
  limits.maxReplyBytes = 2 * 1024 * 1024;
  EXPECT_TRUE(HttpGet(endpoint, ScriptedDevice::kStatePath, limits).has_value()) << "the cap alone refused it";
}

TEST(HttpRequestTest, NothingIsSentForABadPathOrReachedAtAClosedPort) {
  ScriptedDevice device;
  HttpLimits limits;
  limits.timeout = std::chrono::milliseconds(2000);
  const DeviceEndpoint endpoint{"127.0.0.1", device.Port()};
  // An empty path, one without the leading slash, a space that would split the request line, a
  // line break that would add a header, and a control character.
  for (const char* path : {"", "state", "/a b", "/a\r\nHost: x", "/\x7f"})
    EXPECT_FALSE(HttpGet(endpoint, path, limits).has_value()) << path;
  // A failed call alone could also mean that the device turned the request down; the empty list
  // shows that it never got one.
  EXPECT_TRUE(device.Requests().empty());

  // The port comes from a device that is destroyed at the end of the block, which gives a number
  // that was valid a moment ago and should have no listener now.
  std::uint16_t closedPort = 0;
  {
    ScriptedDevice gone;
    closedPort = gone.Port();
  }
  EXPECT_FALSE(HttpGet(DeviceEndpoint{"127.0.0.1", closedPort}, "/", limits).has_value());
}

}  // namespace
}  // namespace platform
