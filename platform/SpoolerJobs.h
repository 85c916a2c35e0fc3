// Print jobs: documents written through a printer handle into the job
// spool (spool/jobs/<id>.spl for the bytes, spool/jobs/<id>.job for the
// record), and the job records read and changed through GetJobW, SetJobW
// and EnumJobsW. Nothing is sent to a device: a job ends with EndDocPrinter
// as complete (JOB_STATUS_COMPLETE) and its files stay in the spool. A
// document given an output file in DOC_INFO_1 is also copied there at its
// end.
#pragma once

#include "platform/SpoolerPrinters.h"

constexpr DWORD JOB_STATUS_PAUSED = 0x00000001;
constexpr DWORD JOB_STATUS_ERROR = 0x00000002;
constexpr DWORD JOB_STATUS_DELETING = 0x00000004;
constexpr DWORD JOB_STATUS_SPOOLING = 0x00000008;
constexpr DWORD JOB_STATUS_PRINTING = 0x00000010;
constexpr DWORD JOB_STATUS_OFFLINE = 0x00000020;
constexpr DWORD JOB_STATUS_PAPEROUT = 0x00000040;
constexpr DWORD JOB_STATUS_PRINTED = 0x00000080;
constexpr DWORD JOB_STATUS_DELETED = 0x00000100;
constexpr DWORD JOB_STATUS_BLOCKED_DEVQ = 0x00000200;
constexpr DWORD JOB_STATUS_USER_INTERVENTION = 0x00000400;
constexpr DWORD JOB_STATUS_RESTART = 0x00000800;
constexpr DWORD JOB_STATUS_COMPLETE = 0x00001000;
constexpr DWORD JOB_STATUS_RETAINED = 0x00002000;

constexpr DWORD JOB_CONTROL_PAUSE = 1;
constexpr DWORD JOB_CONTROL_RESUME = 2;
constexpr DWORD JOB_CONTROL_CANCEL = 3;
constexpr DWORD JOB_CONTROL_RESTART = 4;
constexpr DWORD JOB_CONTROL_DELETE = 5;
constexpr DWORD JOB_CONTROL_SENT_TO_PRINTER = 6;
constexpr DWORD JOB_CONTROL_LAST_PAGE_EJECTED = 7;
constexpr DWORD JOB_CONTROL_RETAIN = 8;
constexpr DWORD JOB_CONTROL_RELEASE = 9;

constexpr DWORD JOB_POSITION_UNSPECIFIED = 0;
constexpr DWORD NO_PRIORITY = 0;
constexpr DWORD MIN_PRIORITY = 1;
constexpr DWORD MAX_PRIORITY = 99;
constexpr DWORD DEF_PRIORITY = 1;

struct DOC_INFO_1W {
  LPWSTR pDocName;
  LPWSTR pOutputFile;  // a file that receives the job's bytes too, or null
  LPWSTR pDatatype;    // null: the handle's or the printer's datatype
};

struct JOB_INFO_1W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pDatatype;
  LPWSTR pStatus;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD TotalPages;
  DWORD PagesPrinted;
  SYSTEMTIME Submitted;  // UTC
};

struct JOB_INFO_2W {
  DWORD JobId;
  LPWSTR pPrinterName;
  LPWSTR pMachineName;
  LPWSTR pUserName;
  LPWSTR pDocument;
  LPWSTR pNotifyName;
  LPWSTR pDatatype;
  LPWSTR pPrintProcessor;
  LPWSTR pParameters;
  LPWSTR pDriverName;
  LPDEVMODEW pDevMode;  // null: no devmode is stored with a job
  LPWSTR pStatus;
  LPVOID pSecurityDescriptor;
  DWORD Status;
  DWORD Priority;
  DWORD Position;
  DWORD StartTime;
  DWORD UntilTime;
  DWORD TotalPages;
  DWORD Size;  // bytes spooled so far
  SYSTEMTIME Submitted;
  DWORD Time;  // milliseconds since submission
  DWORD PagesPrinted;
};

// Level 1 only (DOC_INFO_1W); answers the job id, 0 on failure.
DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo);
BOOL StartPagePrinter(HANDLE hPrinter);
BOOL EndPagePrinter(HANDLE hPrinter);
// Appends to the open document. *pcWritten may be smaller than cbBuf (a
// short write); FALSE with ERROR_SPL_NO_STARTDOC without a document,
// ERROR_PRINT_CANCELLED once the job was deleted, ERROR_WRITE_FAULT when the
// bytes could not be stored.
BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten);
BOOL EndDocPrinter(HANDLE hPrinter);
// Ends the open document and deletes its job.
BOOL AbortPrinter(HANDLE hPrinter);

// Levels 1 and 2. A job that does not exist or belongs to another printer
// fails with ERROR_INVALID_PARAMETER.
BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 0 (command only), 1 or 2: the document name, status text, priority
// and (level 2) notify name and times are taken from the record given;
// commands pause, resume, cancel/delete, restart, retain and release the
// job. Only the job's owner, or a handle with PRINTER_ACCESS_ADMINISTER,
// may change a job (ERROR_ACCESS_DENIED).
BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command);
// The printer's jobs in order of submission, from position FirstJob on.
BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
               LPDWORD pcbNeeded, LPDWORD pcReturned);
