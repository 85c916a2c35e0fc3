// ScriptedDevice: a printing device for tests, an HTTP server on the
// loopback interface that answers the device libraries' requests from a
// script the test sets. What it serves is our own test format
// (outside/Coldra/ScriptedDeviceFormat.md), not any device's.
//
// It listens on 127.0.0.1 at a free port (Address() gives "127.0.0.1:port",
// as a device address on a command line or a printer port takes it) and
// serves each connection on a thread of its own until the object goes.
// Every request is logged before it is answered, so a test that waits for a
// request can then count them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class ScriptedDevice {
 public:
  // How the device takes a request.
  enum class Behaviour {
    kAnswer,     // answers from the script
    kSilent,     // reads the request and never answers (the client's time-out ends it)
    kMalformed,  // answers 200 with a body that is not the format
    kOversized,  // answers 200 with a body of 1 MiB
    kError,      // answers 500
  };

  static constexpr const char* kIdentificationPath = "/qelvo-device/identification";
  static constexpr const char* kStatePath = "/qelvo-device/state";
  static constexpr const char* kCancelPathPrefix = "/qelvo-device/cancel?job=";

  // Starts answering with the identification of the sample colour printer,
  // connection 8202 and job tracking on.
  ScriptedDevice();
  ~ScriptedDevice();
  ScriptedDevice(const ScriptedDevice&) = delete;
  ScriptedDevice& operator=(const ScriptedDevice&) = delete;

  std::string Address() const;
  std::uint16_t Port() const { return m_port; }

  // The script. The state is the members of the state document besides
  // "format" and "formatVersion", as JSON text ("\"connection\": 8200,
  // \"tracksJobs\": false"); an empty text serves an empty state.
  void SetIdentification(const std::string& identification);
  void SetState(const std::string& members);
  void SetBehaviour(Behaviour behaviour);
  // The job list served as the state's "jobs" member: a JSON array of job
  // objects ("[]" or empty: none). A cancel request for a job id of the
  // list removes that job and answers 0, unless SetCancelAnswer chose
  // another result for the id; an id the list does not hold answers 1.
  void SetJobs(const std::string& jobsArray);
  void SetCancelAnswer(int jobId, int result);
  // The job list as it stands (after the cancels), as JSON text.
  std::string Jobs() const;

  // The log: one "GET /path" line per request, in the order they came.
  std::vector<std::string> Requests() const;
  // The process clock's milliseconds (platform/Clock.h) at which each
  // request for the path came, in order.
  std::vector<std::uint64_t> RequestTimes(const std::string& path) const;
  // The job ids of the cancel requests, in order.
  std::vector<int> CancelRequests() const;
  // How many requests for the path came.
  int RequestCount(const std::string& path) const;
  // Waits until at least that many requests for the path came; false when
  // the wide time-out passed first.
  bool WaitForRequests(const std::string& path, int count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

 private:
  void AcceptLoop();
  void Serve(int connection);
  std::string ReplyFor(const std::string& path);
  // Answers a cancel request's result; the caller holds m_lock.
  int Cancel(int jobId);

  int m_listener = -1;
  std::uint16_t m_port = 0;
  int m_wakePipe[2] = {-1, -1};  // written once when the object goes
  std::thread m_acceptor;

  mutable std::mutex m_lock;
  mutable std::condition_variable m_requestLogged;
  std::vector<std::thread> m_connections;
  std::vector<std::string> m_log;
  std::vector<std::uint64_t> m_logTimes;  // beside m_log
  std::string m_jobs;
  std::vector<std::pair<int, int>> m_cancelAnswers;  // job id, result
  std::string m_identification;
  std::string m_state;
  Behaviour m_behaviour = Behaviour::kAnswer;
};

}  // namespace testsupport
