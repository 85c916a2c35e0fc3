/*
 * Writes the host's report and turns error codes into text for it. Passed counts the step and
 * returns, while Failed prints its line and throws, which is how a failure ends the run. Each line
 * is flushed as it is written, so the report is up to date even if the plug-in crashes in the next
 * step.
 */
#include "tools/DriverHost/StepReporter.h"

#include <cstdio>

#include "platform/WinError.h"
#include "tools/DriverHost/HostError.h"
#include "tools/DriverHost/PrintableText.h"

namespace driverhost {

void StepReporter::Info(const std::string& text) { m_out << PrintableText(text) << '\n' << std::flush; }

void StepReporter::Passed(const std::string& step, const std::string& detail) {
  ++m_passed;
  m_out << "[ ok ] " << PrintableText(step) << (detail.empty() ? "" : ": " + PrintableText(detail)) << '\n'
        << std::flush;
}

void StepReporter::Failed(const std::string& step, const std::string& detail) {
  m_out << "[FAIL] " << PrintableText(step) << ": " << PrintableText(detail) << '\n' << std::flush;
  // The exception carries the raw text, not the escaped one; main escapes it when printing, and
  // escaping happens once that way.
  throw HostError(step + " failed: " + detail);
}

std::string DescribeResult(HRESULT hr) {
  char text[16];
  // The cast gives %X the unsigned value it expects, as failure codes are negative. The text takes
  // 10 characters and a null.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  const char* name = hr == S_OK                        ? "S_OK"
                     : hr == S_FALSE                   ? "S_FALSE"
                     : hr == E_FAIL                    ? "E_FAIL"
                     : hr == E_NOTIMPL                 ? "E_NOTIMPL"
                     : hr == E_NOINTERFACE             ? "E_NOINTERFACE"
                     : hr == E_POINTER                 ? "E_POINTER"
                     : hr == E_INVALIDARG              ? "E_INVALIDARG"
                     : hr == E_OUTOFMEMORY             ? "E_OUTOFMEMORY"
                     : hr == CLASS_E_NOAGGREGATION     ? "CLASS_E_NOAGGREGATION"
                     : hr == CLASS_E_CLASSNOTAVAILABLE ? "CLASS_E_CLASSNOTAVAILABLE"
                                                       : nullptr;
  // E_NOTIMPL gives "E_NOTIMPL (0x80004001)"; a code outside the table gives the number alone.
  return name != nullptr ? std::string(name) + " (" + text + ")" : std::string(text);
}

std::string DescribeWin32Error(DWORD error) {
  const char* meaning = error == ERROR_FILE_NOT_FOUND    ? "no such file"
                        : error == ERROR_PATH_NOT_FOUND  ? "no such folder"
                        : error == ERROR_ACCESS_DENIED   ? "access denied"
                        : error == ERROR_INVALID_DATA    ? "not in the expected format"
                        : error == ERROR_WRITE_FAULT     ? "write fault"
                        : error == ERROR_READ_FAULT      ? "read fault"
                        : error == ERROR_DISK_FULL       ? "the disk is full"
                        : error == ERROR_HANDLE_DISK_FULL ? "the disk is full"
                                                          : nullptr;
  const std::string number = "error " + std::to_string(error);
  return meaning != nullptr ? std::string(meaning) + " (" + number + ")" : number;
}

std::string SignatureText(DWORD signature) {
  std::string text;
  // Goes from the highest byte to the lowest: 0x514C4E31 gives "QLN1". A byte outside printable
  // ASCII becomes a question mark, so the result always has four characters: 0x514C0031 gives
  // "QL?1".
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((signature >> shift) & 0xFF);
    text += (c >= 0x20 && c < 0x7F) ? c : '?';
  }
  return text;
}

}  // namespace driverhost
