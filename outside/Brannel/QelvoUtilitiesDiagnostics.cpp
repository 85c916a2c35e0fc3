// The per-printer diagnostic counters of the running process, and the
// diagnostic messages for a process monitor.
#include <map>
#include <mutex>
#include <utility>

#include "outside/Brannel/ByteBuffer.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/QelvoUtilitiesPrinting.h"
#include "outside/Brannel/RegistryKey.h"
#include "outside/Brannel/TraceConfiguration.h"
#include "outside/Brannel/TraceFile.h"

namespace QelvoUtilities {

namespace {

struct DiagnosticCounters {
  std::mutex lock;
  std::map<std::pair<CQString, DWORD>, ULONGLONG> sums;
};

constexpr const WCHAR* kMessagesSwitch = u"ProcmonDiagnosticMessages";
constexpr const WCHAR* kRecorderFile = u"ProcmonDiagnosticFile";
// The recorder file's name is a path; anything longer is not taken.
constexpr DWORD kLongestFileName = 4096;

// The recorder file named in the configuration; empty when none is named.
CQString RecorderFileName() {
  RegistryKey key;
  if (!key.OpenRegistryKey(HKEY_LOCAL_MACHINE, TraceConfiguration::REGISTRY_KEY)) return CQString();
  ByteBuffer bytes;
  DWORD type = REG_NONE;
  if (!key.GetBytesValue(kRecorderFile, bytes, &type) || type != REG_SZ ||
      bytes.size() > kLongestFileName * sizeof(WCHAR)) {
    return CQString();
  }
  return bytes.getAsStringValue();
}

DiagnosticCounters& TheCounters() {
  static DiagnosticCounters counters;
  return counters;
}

}  // namespace

void IncrementProcmonDiagnosticCounter(const CQString& printerName, DWORD counter, DWORD amount) {
  DiagnosticCounters& counters = TheCounters();
  std::lock_guard guard(counters.lock);
  counters.sums[{printerName, counter}] += amount;
}

ULONGLONG GetProcmonDiagnosticCounter(const CQString& printerName, DWORD counter) {
  DiagnosticCounters& counters = TheCounters();
  std::lock_guard guard(counters.lock);
  auto it = counters.sums.find({printerName, counter});
  return it == counters.sums.end() ? 0 : it->second;
}

bool ProcmonDiagnosticMessagesEnabled() {
  try {
    RegistryKey key;
    if (!key.OpenRegistryKey(HKEY_LOCAL_MACHINE, TraceConfiguration::REGISTRY_KEY)) return false;
    ByteBuffer bytes;
    DWORD type = REG_NONE;
    return key.GetBytesValue(kMessagesSwitch, bytes, &type) && type == REG_DWORD && bytes.getAsLongValue() != 0;
  } catch (...) {
    return false;  // no machine directory: nothing is configured
  }
}

void ProcmonDiagnosticMessage(HANDLE hPrinter, DWORD dwKind, const CQString& text, bool /*fFirst*/,
                              DWORD /*dwMilliseconds*/) {
  try {
    CQString line;
    line.Format(u"%s|%lu|", Printer(hPrinter).GetPrinterName().GetString(), static_cast<unsigned long>(dwKind));
    line += text.View();
    const CQString fileName = RecorderFileName();
    if (fileName.IsEmpty()) {
      Q_TRACE(DebugMessageCategory::INFO, u"Procmon diagnostic message: %s", line.GetString());
      return;
    }
    static TraceFile recorder;
    recorder.WriteLine(fileName, line);
  } catch (...) {
    // Diagnostics never disturb the caller.
  }
}

}  // namespace QelvoUtilities
