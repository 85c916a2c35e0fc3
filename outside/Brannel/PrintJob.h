// PrintJob: one job of a printer's queue, reached through a printer handle
// and the job's id.
//
// GetJobInfo reads the job's record at level 1 (JOB_INFO_1W) or 2
// (JOB_INFO_2W) into a buffer the object keeps; the answer points there and
// stays valid until the next read or the object's end. A job the spooler
// cannot describe (no such job, another printer's, a handle that names no
// printer, another level) raises ExceptionPrinterFailure naming the job and
// the spooler's error. SetJobInfo hands a record (or only a command, level
// 0) to the spooler's SetJobW and answers its result, the last error
// telling why it failed.
#pragma once

#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/Spooler.h"
#include "platform/WinTypes.h"

class PrintJob {
 public:
  PrintJob(HANDLE hPrinter, DWORD jobId);

  const BYTE* GetJobInfo(DWORD level);
  bool SetJobInfo(DWORD level, const BYTE* pJob, DWORD command = 0);

  DWORD GetJobId() const { return m_jobId; }

  // The client job id key of a job: the text under which a device logs the
  // job for the user who sent it, so that the job can be found again by
  // printer, user and id. The key is the job id in decimal, "-", then the
  // CRC-32 (Crc32.h) of the printer's name, one 16-bit zero and the user
  // name (UTF-16 code units, little-endian) as 8 upper-case hexadecimal
  // digits: "42-1A2B3C4D". Empty when the job id is 0 (there is no job).
  // The handle's printer name is empty when it names no printer; the key is
  // still made.
  static CQString GetLumbraPrintJobIDkey(HANDLE hPrinter, DWORD jobId, const CQString& userName);

 private:
  HANDLE m_hPrinter;
  DWORD m_jobId;
  std::vector<BYTE> m_info;
};
