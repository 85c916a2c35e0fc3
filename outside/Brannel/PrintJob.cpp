/*
 * Reads and changes one spooler job and makes the key under which a device logs it. GetJobInfo
 * keeps the record in m_info, whose size carries over to the next read, while SetJobInfo passes
 * straight through to the spooler. The key needs no PrintJob object: it is computed from the
 * printer's name, the user and the job id.
 */
#include "outside/Brannel/PrintJob.h"

#include <string>

#include "outside/Brannel/Crc32.h"
#include "outside/Brannel/Printer.h"
#include "outside/Brannel/QelvoAssert.h"
#include "platform/LittleEndian.h"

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
    // Growing helps only if the spooler asks for more than the buffer holds. On a 64-bit build, a
    // need of 600 gives 608 bytes; if the record then grows to 700, the third pass reads it into
    // 708.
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

CQString PrintJob::GetLumbraPrintJobIDkey(HANDLE hPrinter, DWORD jobId, const CQString& userName) {
  if (jobId == 0) return CQString();
  std::u16string keyed(Printer(hPrinter).GetPrinterName().View());
  // The zero marks where the printer's name ends, so "AB" with "C" and "A" with "BC" give
  // different bytes to the CRC.
  keyed.push_back(u'\0');
  keyed.append(userName.View());
  std::vector<BYTE> bytes;
  bytes.reserve(keyed.size() * 2);
  for (char16_t unit : keyed) platform::AppendLittle16(bytes, unit);
  const DWORD crc = Crc32::GetCrc(bytes.data(), static_cast<DWORD>(bytes.size()));
  CQString key;
  key.Format(u"%u-%08X", jobId, crc);
  return key;
}
