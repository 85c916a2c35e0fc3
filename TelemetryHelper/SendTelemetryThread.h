// The sending thread of the master: it passes the queued command lines, one
// after another in the order they were pushed, to Master::SendTelemetry,
// and ends once the master has let go of g_RunningLock.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// The lines the master took that are not sent yet: the one the sending
// thread is sending, when there is one, then those still queued, which are
// taken out of the queue (the thread never sends them now). For a master
// that ends while its sending thread is still busy.
std::vector<std::u16string> TakeUnsentLines();

}  // namespace telemetry
