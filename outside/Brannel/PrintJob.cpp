#include "outside/Brannel/PrintJob.h"

#include "outside/Brannel/QelvoAssert.h"

PrintJob::PrintJob(HANDLE hPrinter, DWORD jobId) : m_hPrinter(hPrinter), m_jobId(jobId) {}

const BYTE* PrintJob::GetJobInfo(DWORD level) {
  if (level != 1 && level != 2) {
    Q_THROW(ExceptionPrinterFailure, u"PrintJob::GetJobInfo: level %u is not read.", level);
  }
  DWORD needed = 0;
  // The record may grow between the size question and the read.
  for (int attempt = 0; attempt < 3; ++attempt) {
    BYTE* buffer = m_info.empty() ? nullptr : m_info.data();
    if (GetJobW(m_hPrinter, m_jobId, level, buffer, static_cast<DWORD>(m_info.size()), &needed)) {
      return m_info.data();
    }
    const DWORD error = GetLastError();
    if (error != ERROR_INSUFFICIENT_BUFFER || needed <= m_info.size()) {
      Q_THROW(ExceptionPrinterFailure, u"PrintJob::GetJobInfo: job %u at level %u cannot be read (error %u).",
              m_jobId, level, error);
    }
    // Pointer-aligned storage for the record's structure.
    m_info.assign(needed + sizeof(void*), 0);
  }
  Q_THROW(ExceptionPrinterFailure, u"PrintJob::GetJobInfo: job %u keeps growing.", m_jobId);
}

bool PrintJob::SetJobInfo(DWORD level, const BYTE* pJob, DWORD command) {
  return SetJobW(m_hPrinter, m_jobId, level, const_cast<LPBYTE>(pJob), command) != FALSE;
}
