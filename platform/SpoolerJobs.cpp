// Documents and print jobs.
#include "platform/SpoolerJobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/MachineDirectory.h"
#include "platform/PrinterBufferPacker.h"
#include "platform/PrinterHandle.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/SpoolerJobRecord.h"
#include "platform/Time.h"

using platform::OpenDocument;
using platform::PrinterBufferPacker;
using platform::PrinterHandleObject;
using platform::SpoolerJobRecord;

namespace {

// One line of the slowed spooler's write log, appended in one call so that
// the lines of several processes never mix.
void AppendWriteLog(const char* event) {
  const std::string line = std::string(event) + " " + std::to_string(::getpid()) + "\n";
  const std::filesystem::path log = platform::MachinePath("spool") / "writes.log";
  // O_NOFOLLOW refuses a log path that is a symbolic link. A log that cannot be opened is skipped,
  // so the print call itself goes on.
  const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return;
  [[maybe_unused]] ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

// The current time in the unit of SpoolerJobRecord::submitted, so the two can be subtracted
// directly.
ULONGLONG Now() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  return platform::FileTimeValue(now);
}

// Sets the last error and answers false, which lets a caller return it directly as a failed BOOL
// or as a failed document action.
bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// StartDocPrinterW answers a job id, 0 on failure.
DWORD FailStart(DWORD error) {
  SetLastError(error);
  return 0;
}

bool KnownDatatype(std::u16string_view datatype) {
  // rfind with position 0 tests for a prefix. The comparison is case-sensitive, so "raw" is not
  // known.
  if (datatype == u"RAW" || datatype == u"TEXT" || datatype.rfind(u"RAW [", 0) == 0) return true;
  // The prefix has 11 units, so exactly one more must follow: "NT EMF 1.008" passes, "NT EMF 1.00"
  // alone does not.
  return datatype.rfind(u"NT EMF 1.00", 0) == 0 && datatype.size() == 12;
}

SYSTEMTIME SubmittedTime(const SpoolerJobRecord& record) {
  SYSTEMTIME time{};
  // The time stays in UTC; there is no conversion to local time.
  FILETIME submitted = platform::MakeFileTime(record.submitted);
  FileTimeToSystemTime(&submitted, &time);
  return time;
}

// The fields that JOB_INFO_1W and JOB_INFO_2W share.
template <typename T>
void FillCommon(PrinterBufferPacker& packer, T& info, const SpoolerJobRecord& record, DWORD position) {
  // Both structures use the same member names, so one body fills either. The position is the job's
  // place among the printer's jobs, not within the returned selection.
  info.JobId = record.id;
  info.pPrinterName = packer.String(record.printerName);
  info.pMachineName = packer.String(record.machineName);
  info.pUserName = packer.String(record.userName);
  info.pDocument = packer.String(record.document);
  info.pDatatype = packer.String(record.datatype);
  info.pStatus = packer.String(record.statusText);
  info.Status = record.status;
  info.Priority = record.priority;
  info.Position = position;
  info.TotalPages = record.totalPages;
  info.PagesPrinted = record.pagesPrinted;
  info.Submitted = SubmittedTime(record);
}

void FillInfo2(PrinterBufferPacker& packer, JOB_INFO_2W& info, const SpoolerJobRecord& record, DWORD position) {
  FillCommon(packer, info, record, position);
  info.pNotifyName = packer.String(record.notifyName);
  info.pPrintProcessor = packer.String(record.printProcessor);
  info.pParameters = packer.String(record.parameters);
  info.pDriverName = packer.String(record.driverName);
  info.pDevMode = nullptr;
  info.pSecurityDescriptor = nullptr;
  info.StartTime = record.startTime;
  info.UntilTime = record.untilTime;
  // The size is capped instead of wrapping: 5 GiB shows as 0xFFFFFFFF, where a plain cast would
  // show 1 GiB.
  info.Size = static_cast<DWORD>(std::min<ULONGLONG>(platform::JobDataSize(record.id), 0xFFFFFFFFu));
  ULONGLONG now = Now();
  // FILETIME counts 100 ns steps, so 10000 of them make a millisecond: 25,000,000 steps give 2500.
  // If the clock was set back the result is 0, as the unsigned subtraction would otherwise wrap to
  // a huge value.
  ULONGLONG elapsed = now > record.submitted ? (now - record.submitted) / 10000 : 0;
  info.Time = static_cast<DWORD>(std::min<ULONGLONG>(elapsed, 0xFFFFFFFFu));
}

// Packs the jobs as level 1 or level 2 records (1-based positions given).
BOOL PackJobs(const std::vector<SpoolerJobRecord>& jobs, const std::vector<DWORD>& positions, DWORD level,
              LPBYTE buffer, DWORD size, LPDWORD needed) {
  // The level picks the structure type. The callbacks use one index for both vectors, so jobs and
  // positions must have the same length.
  if (level == 1) {
    return platform::PackPrinterRecords<JOB_INFO_1W>(
        buffer, size, needed, jobs.size(),
        [&](PrinterBufferPacker& packer, JOB_INFO_1W& info, std::size_t i) { FillCommon(packer, info, jobs[i], positions[i]); });
  }
  if (level == 2) {
    return platform::PackPrinterRecords<JOB_INFO_2W>(
        buffer, size, needed, jobs.size(),
        [&](PrinterBufferPacker& packer, JOB_INFO_2W& info, std::size_t i) { FillInfo2(packer, info, jobs[i], positions[i]); });
  }
  SetLastError(ERROR_INVALID_LEVEL);
  return FALSE;
}

// The handle's open document, or ERROR_SPL_NO_STARTDOC.
template <typename Action>
BOOL WithDocument(HANDLE hPrinter, Action&& action) {
  auto printer = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return FALSE;
  // Held for the whole action, so writes, page ends and the end of the document on one handle run
  // one after another. The guard is declared after the printer and therefore unlocks before the
  // printer is let go.
  std::lock_guard<std::mutex> guard(printer->DocumentMutex());
  if (!printer->Document()) return Fail(ERROR_SPL_NO_STARTDOC);
  return action(*printer, *printer->Document()) ? TRUE : FALSE;
}

// A missing record is how an open document learns that its job was cancelled, perhaps by another
// process. DeleteJobFiles removes the record first, which makes this visible at once.
bool JobStillThere(DWORD id) {
  std::error_code error;
  try {
    return std::filesystem::exists(platform::JobRecordFile(id), error);
  } catch (const std::runtime_error&) {
    return false;  // no machine directory any more
  }
}

}  // namespace

namespace platform {

// Ends the handle's document; the caller must hold the document mutex and have checked that a
// document is open, as WithDocument does.
DWORD FinishDocument(PrinterHandleObject& printer, bool abort) {
  // The document is moved out and the handle cleared before the steps that can fail, so a new
  // document can be started even after an error. References to the old document are invalid from
  // here, which is why the callers ignore that parameter.
  OpenDocument document = std::move(*printer.Document());
  printer.Document().reset();
  if (document.fd >= 0) ::close(document.fd);
  // A job cancelled in the meantime takes the same path as an abort. Files already gone are no
  // error there, so ending such a document can still succeed.
  if (abort || !JobStillThere(document.jobId)) return DeleteJobFiles(document.jobId);
  std::filesystem::path bytes;
  try {
    bytes = JobDataFile(document.jobId);
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  // Written with the default Durable setting, unlike the page updates. Only the spooling bit is
  // exchanged for the complete bit; others, such as paused, stay.
  DWORD error = UpdateJobRecord(document.jobId, [&](SpoolerJobRecord& record) -> DWORD {
    record.status = (record.status & ~JOB_STATUS_SPOOLING) | JOB_STATUS_COMPLETE;
    record.totalPages = document.pages;
    return ERROR_SUCCESS;
  });
  if (error != ERROR_SUCCESS || document.outputFile.empty()) return error;
  std::error_code copyError;
  // The copy runs after the descriptor is closed and the record is marked complete. If it fails
  // the caller gets the error, but the job stays in the spool as complete.
  std::filesystem::copy_file(bytes, NativePath(document.outputFile),
                             std::filesystem::copy_options::overwrite_existing, copyError);
  return copyError ? Win32ErrorFromErrno(copyError.value()) : ERROR_SUCCESS;
}

}  // namespace platform

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  auto printer = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return 0;
  // The level is checked before the cast below, because it says which structure pDocInfo points
  // to.
  if (Level != 1) return FailStart(ERROR_INVALID_LEVEL);
  if (!pDocInfo) return FailStart(ERROR_INVALID_PARAMETER);
  const auto* info = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
  // Either right is enough to print; the configured failure refuses even a handle that has both.
  if (printer->Failures().denyStartDocPrinter ||
      !(printer->Access() & (PRINTER_ACCESS_USE | PRINTER_ACCESS_ADMINISTER))) {
    return FailStart(ERROR_ACCESS_DENIED);
  }
  // The document's own datatype comes first, then the handle's, then RAW. An empty string counts
  // as not given.
  std::u16string datatype = info->pDatatype && *info->pDatatype ? std::u16string(info->pDatatype) : printer->Datatype();
  if (datatype.empty()) datatype = u"RAW";
  if (!KnownDatatype(datatype)) return FailStart(ERROR_INVALID_DATATYPE);

  std::lock_guard<std::mutex> guard(printer->DocumentMutex());
  // Checked under the mutex, which stays held until the document is stored, so two threads cannot
  // both start one on the same handle.
  if (printer->Document()) return FailStart(ERROR_INVALID_PRINTER_STATE);
  const platform::PrinterDefinition& definition = printer->Printer();
  SpoolerJobRecord record;
  record.printerName = definition.name;
  record.machineName = platform::CurrentMachineName();
  record.userName = platform::CurrentUserName();
  // SetJobW and SetClientJobData later compare this uid with their caller's.
  record.ownerUid = ::geteuid();
  record.document = info->pDocName ? info->pDocName : u"";
  record.notifyName = record.userName;
  record.datatype = datatype;
  record.printProcessor = definition.printProcessor;
  record.driverName = definition.driver;
  record.outputFile = info->pOutputFile ? info->pOutputFile : u"";
  record.status = JOB_STATUS_SPOOLING;
  record.priority = definition.priority;
  record.submitted = Now();
  int fd = -1;
  // On success the record carries its new id and fd is open; on failure there is no descriptor to
  // close.
  if (DWORD error = platform::CreateJob(record, fd); error != ERROR_SUCCESS) return FailStart(error);
  OpenDocument document;
  document.jobId = record.id;
  document.fd = fd;
  document.outputFile = record.outputFile;
  // The descriptor now belongs to the handle's document, and FinishDocument closes it.
  printer->Document() = std::move(document);
  return record.id;
}

BOOL StartPagePrinter(HANDLE hPrinter) {
  return WithDocument(hPrinter, [](PrinterHandleObject&, OpenDocument& document) {
    document.inPage = true;
    return true;
  });
}

BOOL EndPagePrinter(HANDLE hPrinter) {
  return WithDocument(hPrinter, [](PrinterHandleObject&, OpenDocument& document) {
    document.inPage = false;
    // The total is kept in the document and copied into the record, not added to it. A page update
    // that fails is therefore made good by the next one or by FinishDocument.
    ++document.pages;
    // The count is shown while the job spools; EndDocPrinter writes the
    // final record durably, so the page's update needs no flush to disk.
    DWORD error = platform::UpdateJobRecord(
        document.jobId,
        [&](SpoolerJobRecord& record) -> DWORD {
          record.totalPages = document.pages;
          return ERROR_SUCCESS;
        },
        platform::StoreDurability::Atomic);
    // A missing record means that the job was deleted while it was printing, which is reported as
    // a cancelled print.
    if (error == ERROR_FILE_NOT_FOUND) return Fail(ERROR_PRINT_CANCELLED);
    return error == ERROR_SUCCESS || Fail(error);
  });
}

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  // A null buffer is accepted only together with a count of 0.
  if (!pcWritten || (!pBuf && cbBuf)) return Fail(ERROR_INVALID_PARAMETER);
  *pcWritten = 0;
  // The count was set to 0 beforehand, so the failure paths inside report no bytes written.
  return WithDocument(hPrinter, [&](PrinterHandleObject& printer, OpenDocument& document) {
    // Looked up on each call, so a cancel from another process stops the document at its next
    // write.
    if (!JobStillThere(document.jobId)) return Fail(ERROR_PRINT_CANCELLED);
    platform::SpoolerFailureSettings failures = printer.Failures();
    if (failures.writeFault) return Fail(ERROR_WRITE_FAULT);
    // Tests the requested size before any shortening. With a limit of 1000 and 900 bytes written,
    // a call with 100 still passes, but one with 200 fails whole and writes nothing.
    if (failures.writeFaultAfterBytes && document.written + cbBuf > *failures.writeFaultAfterBytes) {
      return Fail(ERROR_WRITE_FAULT);
    }
    DWORD take = cbBuf;
    // With a limit of 512 a call with 2000 bytes stores 512 and succeeds; the caller has to send
    // the other 1488 itself.
    if (failures.shortWriteLimit) take = std::min(take, *failures.shortWriteLimit);
    if (failures.slowWriteMilliseconds) {
      AppendWriteLog("start");
      std::this_thread::sleep_for(std::chrono::milliseconds(*failures.slowWriteMilliseconds));
    }
    const bool stored =
        platform::WriteAllBytes(document.fd, std::span<const BYTE>(static_cast<const BYTE*>(pBuf), take));
    // Saved at once, because writing the log line below can change errno.
    const int error = errno;
    if (failures.slowWriteMilliseconds) AppendWriteLog("end");
    if (!stored) return Fail(error == ENOSPC ? ERROR_DISK_FULL : ERROR_WRITE_FAULT);
    // Counts what was stored, not what was asked for, so the fault limit above follows the real
    // size of the job.
    document.written += take;
    *pcWritten = take;
    return true;
  });
}

BOOL EndDocPrinter(HANDLE hPrinter) {
  return WithDocument(hPrinter, [](PrinterHandleObject& printer, OpenDocument&) {
    DWORD error = platform::FinishDocument(printer, false);
    return error == ERROR_SUCCESS || Fail(error);
  });
}

BOOL AbortPrinter(HANDLE hPrinter) {
  return WithDocument(hPrinter, [](PrinterHandleObject& printer, OpenDocument&) {
    // The abort path deletes the job's files and returns before the copy, so no output file is
    // written.
    DWORD error = platform::FinishDocument(printer, true);
    return error == ERROR_SUCCESS || Fail(error);
  });
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD cbBuf, LPDWORD pcbNeeded) {
  auto printer = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return FALSE;
  if (Level != 1 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
  // The printer's whole list is read because the position can only be counted from it: a job with
  // id 12 that is third in the list has position 3.
  std::vector<SpoolerJobRecord> jobs = platform::ReadJobsOf(printer->Printer().name);
  auto it = std::find_if(jobs.begin(), jobs.end(), [&](const SpoolerJobRecord& job) { return job.id == JobId; });
  if (it == jobs.end()) return Fail(ERROR_INVALID_PARAMETER);
  DWORD position = static_cast<DWORD>(it - jobs.begin()) + 1;
  return PackJobs({*it}, {position}, Level, pJob, cbBuf, pcbNeeded);
}

BOOL SetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, LPBYTE pJob, DWORD Command) {
  auto printer = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return FALSE;
  if (Level > 2) return Fail(ERROR_INVALID_LEVEL);
  // Level 0 carries no structure, so pJob may be null and only the command applies.
  if ((Level > 0 && !pJob) || Command > JOB_CONTROL_RELEASE) return Fail(ERROR_INVALID_PARAMETER);
  SpoolerJobRecord current;
  if (platform::ReadJobRecord(JobId, current) != ERROR_SUCCESS ||
      !platform::NamesEqual(current.printerName, printer->Printer().name)) {
    return Fail(ERROR_INVALID_PARAMETER);
  }
  // The job's owner may change it, as may a handle with the right to administer; the configured
  // failure refuses both.
  if ((current.ownerUid != ::geteuid() && !printer->CanAdminister()) || printer->Failures().denySetJob) {
    return Fail(ERROR_ACCESS_DENIED);
  }
  // These two commands remove the job and return here, so the contents of pJob are not applied.
  if (Command == JOB_CONTROL_CANCEL || Command == JOB_CONTROL_DELETE) {
    DWORD error = platform::DeleteJobFiles(JobId);
    return error == ERROR_SUCCESS ? TRUE : Fail(error);
  }
  // The changes go to a record read again under the spool lock, not to the copy checked above.
  // Page counts written by the printing process in the meantime are therefore kept.
  DWORD error = platform::UpdateJobRecord(JobId, [&](SpoolerJobRecord& record) -> DWORD {
    DWORD priority = 0;
    if (Level == 1) {
      const auto* info = reinterpret_cast<const JOB_INFO_1W*>(pJob);
      // A null string leaves the stored one as it is; an empty string replaces it.
      if (info->pDocument) record.document = info->pDocument;
      if (info->pStatus) record.statusText = info->pStatus;
      priority = info->Priority;
    } else if (Level == 2) {
      const auto* info = reinterpret_cast<const JOB_INFO_2W*>(pJob);
      if (info->pDocument) record.document = info->pDocument;
      if (info->pNotifyName) record.notifyName = info->pNotifyName;
      if (info->pStatus) record.statusText = info->pStatus;
      // Numbers have no such "not given" value here, so a level 2 caller must fill in both times
      // or they are overwritten with what the structure holds.
      record.startTime = info->StartTime;
      record.untilTime = info->UntilTime;
      priority = info->Priority;
    }
    // At level 0 the priority is still 0, which is NO_PRIORITY, so the record keeps its own.
    if (priority != NO_PRIORITY) {
      // The error makes UpdateJobRecord skip the write, so the texts and times set above are
      // dropped as well.
      if (priority > MAX_PRIORITY) return ERROR_INVALID_PARAMETER;
      record.priority = priority;
    }
    // Each command touches one status bit and leaves the others, so a paused job can also be
    // retained.
    switch (Command) {
      case JOB_CONTROL_PAUSE: record.status |= JOB_STATUS_PAUSED; break;
      case JOB_CONTROL_RESUME: record.status &= ~JOB_STATUS_PAUSED; break;
      case JOB_CONTROL_RESTART: record.status |= JOB_STATUS_RESTART; break;
      case JOB_CONTROL_RETAIN: record.status |= JOB_STATUS_RETAINED; break;
      case JOB_CONTROL_RELEASE: record.status &= ~JOB_STATUS_RETAINED; break;
      default: break;  // no command, or one for a device that this spooler does not drive
    }
    return ERROR_SUCCESS;
  });
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

BOOL EnumJobsW(HANDLE hPrinter, DWORD FirstJob, DWORD NoJobs, DWORD Level, LPBYTE pJob, DWORD cbBuf,
               LPDWORD pcbNeeded, LPDWORD pcReturned) {
  auto printer = platform::LookupPrinterOnlyHandle(hPrinter);
  if (!printer) return FALSE;
  if (!pcReturned) return Fail(ERROR_INVALID_PARAMETER);
  *pcReturned = 0;
  std::vector<SpoolerJobRecord> all = platform::ReadJobsOf(printer->Printer().name);
  std::vector<SpoolerJobRecord> chosen;
  std::vector<DWORD> positions;
  // FirstJob counts from 0, positions from 1: with four jobs, FirstJob 2 and NoJobs 3 choose the
  // last two, at positions 3 and 4. A FirstJob past the end chooses none.
  for (std::size_t i = FirstJob; i < all.size() && chosen.size() < NoJobs; ++i) {
    chosen.push_back(all[i]);
    positions.push_back(static_cast<DWORD>(i) + 1);
  }
  // On failure, such as a buffer that is too small, the returned count stays 0.
  if (!PackJobs(chosen, positions, Level, pJob, cbBuf, pcbNeeded)) return FALSE;
  *pcReturned = static_cast<DWORD>(chosen.size());
  return TRUE;
}
