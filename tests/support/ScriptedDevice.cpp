/*
 * Runs a small HTTP server: an acceptor thread polls the listener and gives each connection a
 * thread that reads one request head, logs it, reacts as the script says and closes the
 * connection. The script and the log are shared with the test's thread under m_lock; an answer is
 * built while the lock is held and sent after it is released. The destructor writes one byte to
 * the wake pipe, which no thread reads, so the pipe stays readable and ends the polls of all
 * threads at once.
 */
#include "tests/support/ScriptedDevice.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Clock.h"

namespace testsupport {

namespace {

constexpr const char* kSampleIdentification =
    "MFG:Qelvo;MDL:Qelvo Colour Office 4500;CMD:POSTSCRIPT,PJL;CLS:PRINTER;";

// A send may take only part of the bytes, so the loop goes on from what was sent. MSG_NOSIGNAL
// turns a write to a client that has hung up into an error instead of a SIGPIPE that would end the
// test process; the rest of the reply is then dropped.
void SendAll(int connection, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t part = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (part <= 0) {
      if (part < 0 && errno == EINTR) continue;
      return;
    }
    sent += static_cast<std::size_t>(part);
  }
}

// Content-Length counts the body's bytes, and "Connection: close" matches Serve, which takes one
// request per connection. A status other than 200 or 404 gets the reason text of a 500.
std::string HttpReply(int status, const std::string& body) {
  const char* reason = status == 200 ? " OK" : status == 404 ? " Not Found" : " Internal Server Error";
  std::string reply = "HTTP/1.1 " + std::to_string(status) + reason;
  reply += "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size());
  reply += "\r\nConnection: close\r\n\r\n";
  return reply + body;
}

// The members are pasted in as raw JSON text, so the caller does the quoting. Empty members add no
// comma, which keeps the document valid JSON.
std::string Document(const std::string& members) {
  std::string document = "{\"format\": \"qelvo-scripted-device\", \"formatVersion\": 1";
  if (!members.empty()) document += ", " + members;
  return document + "}";
}

}  // namespace

// Answers set with SetCancelAnswer come first and leave the job list as it is; the earliest entry
// for an id wins. Otherwise, with jobs [{"id":7},{"id":8}], Cancel(7) leaves [{"id":8}] and
// returns 0, and a second Cancel(7) returns 1.
int ScriptedDevice::Cancel(int jobId) {
  for (const auto& [id, result] : m_cancelAnswers)
    if (id == jobId) return result;
  // An empty text is not valid JSON and would make parse throw, so it is read as an empty array.
  nlohmann::json jobs = nlohmann::json::parse(m_jobs.empty() ? "[]" : m_jobs);
  for (auto job = jobs.begin(); job != jobs.end(); ++job) {
    if (job->contains("id") && (*job)["id"] == jobId) {
      jobs.erase(job);
      m_jobs = jobs.dump();
      return 0;
    }
  }
  return 1;
}

ScriptedDevice::ScriptedDevice()
    : m_identification(kSampleIdentification), m_state("\"connection\": 8202, \"tracksJobs\": true") {
  m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The port stays 0 here, so bind picks a free one; getsockname then writes the chosen port into
  // the same structure.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(m_listener, 64) != 0 ||
      ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("the scripted device cannot listen on the loopback interface");
  }
  m_port = ntohs(address.sin_port);
  // Started last, since AcceptLoop needs the listening socket and the pipe, and also m_lock and
  // m_connections, which are declared after m_acceptor.
  m_acceptor = std::thread([this] { AcceptLoop(); });
}

ScriptedDevice::~ScriptedDevice() {
  const char wake = 1;
  (void)!::write(m_wakePipe[1], &wake, 1);
  // The acceptor goes first: once it has ended, no further connection thread can be added to the
  // list taken below.
  m_acceptor.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard guard(m_lock);
    connections.swap(m_connections);
  }
  // Joined without holding m_lock, because a connection thread may still need the lock to log its
  // request, and joining it under the lock would deadlock.
  for (std::thread& connection : connections) connection.join();
  ::close(m_listener);
  ::close(m_wakePipe[0]);
  ::close(m_wakePipe[1]);
}

std::string ScriptedDevice::Address() const { return "127.0.0.1:" + std::to_string(m_port); }

void ScriptedDevice::SetIdentification(const std::string& identification) {
  std::lock_guard guard(m_lock);
  m_identification = identification;
}

void ScriptedDevice::SetState(const std::string& members) {
  std::lock_guard guard(m_lock);
  m_state = members;
}

void ScriptedDevice::SetBehaviour(Behaviour behaviour) {
  std::lock_guard guard(m_lock);
  m_behaviour = behaviour;
}

void ScriptedDevice::SetJobs(const std::string& jobsArray) {
  std::lock_guard guard(m_lock);
  m_jobs = jobsArray;
}

void ScriptedDevice::SetCancelAnswer(int jobId, int result) {
  std::lock_guard guard(m_lock);
  m_cancelAnswers.emplace_back(jobId, result);
}

std::string ScriptedDevice::Jobs() const {
  std::lock_guard guard(m_lock);
  return m_jobs;
}

std::vector<std::uint64_t> ScriptedDevice::RequestTimes(const std::string& path) const {
  std::lock_guard guard(m_lock);
  std::vector<std::uint64_t> times;
  for (std::size_t index = 0; index < m_log.size(); ++index)
    if (m_log[index] == "GET " + path) times.push_back(m_logTimes[index]);
  return times;
}

// Cancels are counted from the log, so those that came while the device was silent or failing are
// included, although they removed no job.
std::vector<int> ScriptedDevice::CancelRequests() const {
  std::lock_guard guard(m_lock);
  std::vector<int> ids;
  const std::string prefix = std::string("GET ") + kCancelPathPrefix;
  for (const std::string& line : m_log)
    if (line.rfind(prefix, 0) == 0) ids.push_back(std::atoi(line.c_str() + prefix.size()));
  return ids;
}

std::vector<std::string> ScriptedDevice::Requests() const {
  std::lock_guard guard(m_lock);
  return m_log;
}

int ScriptedDevice::RequestCount(const std::string& path) const {
  std::lock_guard guard(m_lock);
  int count = 0;
  for (const std::string& line : m_log)
    if (line == "GET " + path) ++count;
  return count;
}

// The count is taken afresh from the whole log at each wake-up, so requests logged before the call
// count too, and the wait returns at once when enough have come.
bool ScriptedDevice::WaitForRequests(const std::string& path, int count, std::chrono::milliseconds timeout) const {
  std::unique_lock guard(m_lock);
  return m_requestLogged.wait_for(guard, timeout, [&] {
    int seen = 0;
    for (const std::string& line : m_log)
      if (line == "GET " + path) ++seen;
    return seen >= count;
  });
}

void ScriptedDevice::AcceptLoop() {
  for (;;) {
    pollfd waits[2] = {{m_listener, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listener, so that no waiting connection is accepted once the object is
    // going.
    if (waits[1].revents != 0) return;
    const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard guard(m_lock);
    // A finished thread stays in the list until the destructor joins it.
    m_connections.emplace_back([this, connection] { Serve(connection); });
  }
}

void ScriptedDevice::Serve(int connection) {
  std::string request;
  char chunk[1024];
  // Reads the request head; the wake pipe ends the wait when the object goes.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
    pollfd waits[2] = {{connection, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0 && errno != EINTR) break;
    if (waits[1].revents != 0) break;
    // Also reached after an interrupted poll, which leaves both revents at 0.
    if (waits[0].revents == 0) continue;
    const ssize_t got = ::recv(connection, chunk, sizeof chunk, 0);
    // The client closed early or the read failed; the head is then incomplete, and the request is
    // dropped below without being logged.
    if (got <= 0) break;
    request.append(chunk, static_cast<std::size_t>(got));
  }
  const std::size_t lineEnd = request.find("\r\n");
  if (request.find("\r\n\r\n") == std::string::npos || lineEnd == std::string::npos) {
    ::close(connection);
    return;
  }
  // "GET /path HTTP/1.0" logged as "GET /path".
  const std::string line = request.substr(0, lineEnd);
  const std::size_t version = line.rfind(" HTTP/");
  const std::string logged = version == std::string::npos ? line : line.substr(0, version);
  // A method other than GET gives an empty path, which ReplyFor answers with 404; the log still
  // shows the line, such as "POST /x".
  const std::string path = logged.rfind("GET ", 0) == 0 ? logged.substr(4) : std::string();
  std::string reply;
  Behaviour behaviour;
  {
    // One lock covers the log line, its time, the behaviour and the reply, so m_log and m_logTimes
    // keep matching indexes and a script change cannot fall in the middle of a request.
    std::lock_guard guard(m_lock);
    m_log.push_back(logged);
    m_logTimes.push_back(platform::CurrentClock().SteadyMilliseconds());
    behaviour = m_behaviour;
    // Only an answer from the script acts on it (a cancel removes its job).
    if (behaviour == Behaviour::kAnswer) reply = ReplyFor(path);
  }
  m_requestLogged.notify_all();

  switch (behaviour) {
    case Behaviour::kAnswer:
      SendAll(connection, reply);
      break;
    case Behaviour::kSilent: {
      // Holds the connection until the client gives up or the object goes.
      pollfd waits[2] = {{connection, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
      while (::poll(waits, 2, -1) < 0 && errno == EINTR) {
      }
      break;
    }
    case Behaviour::kMalformed:
      // The JSON breaks off after a comma, but Content-Length fits the shortened text, so the HTTP
      // reply itself is well formed and only parsing the body fails.
      SendAll(connection, HttpReply(200, "{\"format\": \"qelvo-scripted-device\", \"formatVersion\": 1, "));
      break;
    case Behaviour::kOversized:
      // The body is valid JSON; its padding alone is 1024 * 1024 = 1,048,576 bytes.
      SendAll(connection, HttpReply(200, Document("\"padding\": \"" + std::string(1024 * 1024, 'x') + "\"")));
      break;
    case Behaviour::kError:
      SendAll(connection, HttpReply(500, "{}"));
      break;
  }
  ::close(connection);
}

// The caller holds m_lock: this reads the script, and a cancel path changes m_jobs.
std::string ScriptedDevice::ReplyFor(const std::string& path) {
  if (path == kIdentificationPath) {
    return HttpReply(200, Document("\"identification\": " + nlohmann::json(m_identification).dump()));
  }
  if (path == kStatePath) {
    std::string members = m_state;
    // With m_jobs "[]" the state gets an empty "jobs" list, while an empty m_jobs leaves the
    // member out. The comma is added only when other members stand before it.
    if (!m_jobs.empty()) members += (members.empty() ? "" : ", ") + std::string("\"jobs\": ") + m_jobs;
    return HttpReply(200, Document(members));
  }
  if (path.rfind(kCancelPathPrefix, 0) == 0) return HttpReply(200, Document("\"result\": " + std::to_string(Cancel(std::atoi(path.c_str() + std::strlen(kCancelPathPrefix))))));
  return HttpReply(404, "{}");
}

}  // namespace testsupport
