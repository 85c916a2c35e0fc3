// The sending thread of the master: it passes the queued command lines, one
// after another in the order they were pushed, to Master::SendTelemetry,
// and ends once the master has let go of g_RunningLock.
#pragma once

#include <functional>
#include <string>

// The thread procedure, for _beginthreadex (no argument); answers 0.
unsigned SendTelemetryThread(void* unused);

namespace telemetry {

// What the sending thread does with each line: Master::SendTelemetry unless
// replaced (tests watch the thread with a sender of their own).
using LineSender = std::function<void(const std::u16string& line)>;
void SetLineSenderForSendingThread(LineSender sender);

// Sends one line as the sending thread does: whatever it throws costs that
// line only and is traced.
void SendLineGuarded(const std::u16string& line);

}  // namespace telemetry
