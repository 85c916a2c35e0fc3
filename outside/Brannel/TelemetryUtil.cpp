/*
 * Turns print and run events into JSON lines and appends them to a sink file that several
 * processes may share. A Track call builds the record with NewRecord, adds its properties and
 * hands it to AppendRecord, which finds the path, opens the file through OpenSink's checks, and
 * writes under the file lock. Every failure on that way ends in the answer false. The class keeps
 * no state of its own: path and file are looked up anew for each event.
 */
#include "outside/Brannel/TelemetryUtil.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"

namespace {

using nlohmann::json;

json StringsObject(const TelemetryStringProperties& strings) {
  json object = json::object();
  for (const auto& [key, value] : strings) object[platform::Utf16ToUtf8(key)] = platform::Utf16ToUtf8(value);
  return object;
}

json NumbersObject(const TelemetryNumericProperties& numbers) {
  json object = json::object();
  for (const auto& [key, value] : numbers) {
    // JSON has no infinity or NaN.
    object[platform::Utf16ToUtf8(key)] = std::isfinite(value) ? json(value) : json(nullptr);
  }
  return object;
}

std::string UtcTimestamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  ::gmtime_r(&now, &parts);
  // The format gives 20 characters for a four-digit year, so 32 bytes hold it with its terminating
  // zero.
  char text[32];
  std::strftime(text, sizeof(text), "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      // A signal that interrupts the write before any byte was taken is no failure; the same rest
      // is tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A short write moves done forward and the loop sends what is left; the lock held by
    // AppendRecord keeps such pieces of one line together.
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool FlockWaiting(int fd, int operation) {
  while (::flock(fd, operation) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void TraceSinkRefused(const char16_t* why) {
  Q_TRACE_IN("TelemetryUtil::AppendRecord", DebugMessageCategory::INFO, u"The telemetry sink is refused: %s", why);
}

// Why a sink file may not be written, or null when it may: only a regular
// file with one name, owned by the running user.
const char16_t* SinkRefusal(const struct stat& info) {
  if (!S_ISREG(info.st_mode)) return u"it is not a regular file";
  // A count of 0 is refused as well: that is an opened file whose name was removed in the
  // meantime.
  if (info.st_nlink != 1) return u"it has more than one link";
  if (info.st_uid != ::geteuid()) return u"it is owned by another user";
  return nullptr;
}

// Opens the sink for appending, creating it when it does not exist; -1 when
// it is refused or cannot be opened. The path is looked at before it is
// opened, and opened without following a link and without waiting (a FIFO
// would block an open for writing until a reader came); the opened file must
// still be what was looked at.
int OpenSink(const std::string& path) {
  struct stat before {};
  // lstat looks at a symbolic link itself and not at its target, so a link fails the regular file
  // test in SinkRefusal.
  const bool existed = ::lstat(path.c_str(), &before) == 0;
  if (!existed && errno != ENOENT) {
    // errno is copied first, because making the trace may change it.
    const int error = errno;
    Q_TRACE_IN("TelemetryUtil::AppendRecord", DebugMessageCategory::INFO,
               u"The telemetry sink cannot be looked at: errno %d", error);
    return -1;
  }
  if (existed) {
    if (const char16_t* why = SinkRefusal(before)) {
      TraceSinkRefused(why);
      return -1;
    }
  }
  // O_NONBLOCK changes nothing for the regular file that is kept.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  if (fd < 0) {
    const int error = errno;
    Q_TRACE_IN("TelemetryUtil::AppendRecord", DebugMessageCategory::INFO,
               u"The telemetry sink cannot be opened: errno %d", error);
    return -1;
  }
  struct stat opened {};
  const char16_t* why = ::fstat(fd, &opened) != 0 ? u"it cannot be looked at once opened" : SinkRefusal(opened);
  // Device and inode number together identify a file. One that was absent at the first look has
  // nothing to compare with, so for it the SinkRefusal check of the opened file decides alone.
  if (!why && existed && (opened.st_dev != before.st_dev || opened.st_ino != before.st_ino)) {
    why = u"it was replaced while it was opened";
  }
  if (why) {
    TraceSinkRefused(why);
    ::close(fd);
    return -1;
  }
  return fd;
}

// Appends one line to the sink under an exclusive lock.
bool AppendRecord(const json& record) {
  const std::string path = TelemetryUtil::GetSinkPath();
  if (path.empty()) {
    Q_TRACE_IN("TelemetryUtil::AppendRecord", DebugMessageCategory::INFO,
               u"No telemetry sink is configured; the event is not recorded");
    return false;
  }
  // Indent -1 keeps the object on one line, and JSON escapes line feeds inside texts, so the one
  // added below is the only one in the record. The replace handler puts U+FFFD for ill-formed
  // UTF-8, where the default handler would throw.
  std::string line = record.dump(-1, ' ', false, json::error_handler_t::replace);
  line.push_back('\n');

  const int fd = OpenSink(path);
  if (fd < 0) return false;
  bool recorded = false;
  // When the lock cannot be had nothing is written, and recorded stays false.
  if (FlockWaiting(fd, LOCK_EX)) {
    recorded = WriteAll(fd, line);
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
  if (!recorded) {
    Q_TRACE_IN("TelemetryUtil::AppendRecord", DebugMessageCategory::INFO,
               u"The telemetry event could not be written to the sink");
  }
  return recorded;
}

// The time is taken here, before the wait for the lock, so lines of different processes need not
// stand in the file in order of time.
json NewRecord(const char* event) {
  json record = json::object();
  record["event"] = event;
  record["process"] = static_cast<long long>(::getpid());
  record["time"] = UtcTimestamp();
  return record;
}

}  // namespace

TelemetryUtil::TelemetryUtil() = default;
TelemetryUtil::~TelemetryUtil() = default;

std::string TelemetryUtil::GetSinkPath() {
  // A variable that is set but empty counts as not set.
  if (const char* configured = std::getenv(SINK_VARIABLE); configured && *configured) return configured;
  if (platform::MachineRoot().empty()) return std::string();
  // A standard exception while the folder is worked out or prepared becomes an empty path, which
  // AppendRecord treats as no sink, so telemetry does not throw it into the caller.
  try {
    const std::filesystem::path folder = platform::CurrentUserFolder() / "telemetry";
    platform::EnsureFolder(folder, 0700);
    return (folder / "events.jsonl").string();
  } catch (const std::exception&) {
    return std::string();
  }
}

bool TelemetryUtil::TrackPrintEvent(const TelemetryStringProperties& strings,
                                    const TelemetryNumericProperties& numbers) {
  json record = NewRecord("Print");
  record["strings"] = StringsObject(strings);
  record["numbers"] = NumbersObject(numbers);
  return AppendRecord(record);
}

bool TelemetryUtil::TrackRunEvent(const TelemetryStringProperties& strings, RunEventType type) {
  json record = NewRecord("Run");
  record["runEventType"] = static_cast<int>(type);
  record["strings"] = StringsObject(strings);
  return AppendRecord(record);
}

bool TelemetryUtil::GetPrinterId(const CQString& /*address*/, const CQString& serialNumber, const CQString& dnsName,
                                 CQString& identity, CQString& identityName) {
  const CQString name = dnsName.IsBlank() ? CQString() : dnsName;
  // With serial number "S1" and a blank DNS name the identity is "S1" and the name empty; with a
  // blank serial number and DNS name "prn7" both are "prn7"; with both blank both are empty and
  // the answer is false.
  identity = !serialNumber.IsBlank() ? serialNumber : name;
  identityName = name;
  return !identity.IsEmpty();
}
