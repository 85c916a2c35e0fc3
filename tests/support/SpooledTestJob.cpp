/*
 * Opens the printer and starts a document in the constructor; the handle and the job id record how
 * far that got, so the destructor ends only a document that was started and closes only a printer
 * that was opened.
 */
#include "tests/support/SpooledTestJob.h"

#include <gtest/gtest.h>

#include "platform/Spooler.h"

namespace testsupport {

SpooledTestJob::SpooledTestJob(const std::u16string& printerName) {
  if (!OpenPrinterW(printerName.c_str(), &m_hPrinter, nullptr)) {
    ADD_FAILURE() << "cannot open the printer: error " << GetLastError();
    m_hPrinter = nullptr;
    return;
  }
  // A writable string of its own, because DOC_INFO_1W takes a non-const name pointer.
  std::u16string document = u"test job";
  DOC_INFO_1W info{document.data(), nullptr, nullptr};
  m_dwJobId = StartDocPrinterW(m_hPrinter, 1, reinterpret_cast<LPBYTE>(&info));
  if (m_dwJobId == 0) ADD_FAILURE() << "cannot start a document: error " << GetLastError();
}

SpooledTestJob::~SpooledTestJob() {
  if (m_hPrinter == nullptr) return;
  if (m_dwJobId != 0) EndDocPrinter(m_hPrinter);
  ClosePrinter(m_hPrinter);
}

void SpooledTestJob::AttachClientJobData(std::u16string_view list) const {
  EXPECT_EQ(platform::SetClientJobData(m_hPrinter, m_dwJobId, list), ERROR_SUCCESS);
}

}  // namespace testsupport
