// How the host tells what it does: one line per step of the plug-in's life,
// "[ ok ]" or "[FAIL]" with what was asked and what came back. A failed step
// ends the run. Control bytes in the text (from names given on the command
// line or found in files) are written as \xNN escapes (PrintableText.h).
#pragma once

#include <ostream>
#include <string>

#include "platform/WinError.h"
#include "platform/WinTypes.h"

namespace driverhost {

class StepReporter {
 public:
  explicit StepReporter(std::ostream& out) : m_out(out) {}

  void Info(const std::string& text);
  void Passed(const std::string& step, const std::string& detail);
  // Reports the step as failed and throws HostError with the same words.
  [[noreturn]] void Failed(const std::string& step, const std::string& detail);

  int PassedSteps() const { return m_passed; }

 private:
  std::ostream& m_out;
  int m_passed = 0;
};

// "0x80004001" for an HRESULT, with the name of the common ones.
std::string DescribeResult(HRESULT hr);
// A Win32 error number with its meaning for the common ones ("access
// denied (error 5)").
std::string DescribeWin32Error(DWORD error);
// A four-character signature, first character in the highest byte ("QLN1").
std::string SignatureText(DWORD signature);

}  // namespace driverhost
