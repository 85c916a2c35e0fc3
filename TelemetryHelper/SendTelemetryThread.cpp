#include "TelemetryHelper/SendTelemetryThread.h"

#include <chrono>
#include <exception>
#include <mutex>
#include <optional>

#include "TelemetryHelper/TelemetryMaster.h"
#include "TelemetryHelper/TelemetrySettings.h"
#include "TelemetryHelper/TelemetryTrace.h"
#include "TelemetryHelper/ThreadSafeWStringQueue.h"

namespace telemetry {

namespace {

LineSender& Sender() {
  static auto* sender = new LineSender();  // never destroyed, like the queue
  return *sender;
}

void SendOne(const std::u16string& line) {
  if (Sender()) {
    Sender()(line);
  } else {
    Master::SendTelemetry(line);
  }
}

// Waits until a line is queued or the deadline passes, whichever is first.
void WaitForLines() {
  const auto deadline = std::chrono::steady_clock::now() + GetTelemetrySettings().queueWait;
  std::unique_lock<std::mutex> hold(g_QueueConditionLock);
  g_QueueCondition.wait_until(hold, deadline, [] { return g_TelemetryQueue.size() != 0; });
}

// The line the sending thread is sending. Its lock is taken before the
// queue's, so that a line is always either queued or in flight here.
struct LineInFlight {
  std::mutex lock;
  std::optional<std::u16string> line;
};

LineInFlight& InFlight() {
  static auto* slot = new LineInFlight();  // never destroyed, like the queue
  return *slot;
}

// The next queued line, now in flight; empty when none is left.
std::u16string TakeNextLine() {
  LineInFlight& inFlight = InFlight();
  std::lock_guard<std::mutex> guard(inFlight.lock);
  std::u16string line = g_TelemetryQueue.pop();
  if (!line.empty()) inFlight.line = line;
  return line;
}

void Drain() {
  while (g_TelemetryQueue.size() != 0) {
    const std::u16string line = TakeNextLine();
    if (line.empty()) continue;
    SendLineGuarded(line);
    std::lock_guard<std::mutex> guard(InFlight().lock);
    InFlight().line.reset();
  }
}

}  // namespace

void SendLineGuarded(const std::u16string& line) {
  // The trace describes the line; its property values stay out of it.
  try {
    SendOne(line);
  } catch (const std::exception& error) {
    TELEMETRY_TRACE("SendTelemetryThread",
                    u"SendTelemetryThread Exception thrown while processing telemetry data : %s (%s)",
                    DescribeLineForTrace(line), error.what());
  } catch (...) {
    TELEMETRY_TRACE("SendTelemetryThread", u"SendTelemetryThread Exception thrown while processing telemetry data : %s",
                    DescribeLineForTrace(line));
  }
}

void SetLineSenderForSendingThread(LineSender sender) { Sender() = std::move(sender); }

std::vector<std::u16string> TakeUnsentLines() {
  LineInFlight& inFlight = InFlight();
  std::lock_guard<std::mutex> guard(inFlight.lock);
  std::vector<std::u16string> lines;
  if (inFlight.line) lines.push_back(*inFlight.line);
  for (std::u16string& line : g_TelemetryQueue.takeAll()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace telemetry

unsigned SendTelemetryThread(void*) {
  for (;;) {
    telemetry::WaitForLines();
    // A free running lock means the master has finished: nothing more will
    // be pushed, and the queue was empty when it let go.
    if (g_RunningLock.try_lock()) {
      g_RunningLock.unlock();
      return 0;
    }
    telemetry::Drain();
  }
}
