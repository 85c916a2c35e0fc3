// A job being spooled on a printer of the current machine directory
// (TempMachineDirectory with AddPrinter), for tests that need a real job
// id: the printer is opened and a document started when the object is made,
// and the document ended and the printer closed when it goes.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace testsupport {

class SpooledTestJob {
 public:
  // A failure to open the printer or start the document fails the test (and
  // the job id stays 0).
  explicit SpooledTestJob(const std::u16string& printerName);
  ~SpooledTestJob();
  SpooledTestJob(const SpooledTestJob&) = delete;
  SpooledTestJob& operator=(const SpooledTestJob&) = delete;

  HANDLE Printer() const { return m_hPrinter; }
  DWORD Id() const { return m_dwJobId; }
  // Attaches the client job data list to the job; a refusal fails the test.
  void AttachClientJobData(std::u16string_view list) const;

 private:
  HANDLE m_hPrinter = nullptr;
  DWORD m_dwJobId = 0;
};

}  // namespace testsupport
