// The job spool: spool/jobs/<id>.spl holds a job's bytes (private to the
// user who printed it) and spool/jobs/<id>.job its record (the format of
// PrinterTextFile.h, section [Job]). The folder is shared by every user
// (sticky, like /tmp). A job id is taken by creating its byte file
// exclusively, so two processes never get the same id; record changes run
// under the lock file spool/jobs/jobs.lock.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/RegistryFileStore.h"
#include "platform/WinTypes.h"

namespace platform {

struct SpoolerJobRecord {
  DWORD id = 0;
  std::u16string printerName;
  std::u16string machineName;
  std::u16string userName;
  uid_t ownerUid = 0;
  std::u16string document;
  std::u16string notifyName;
  std::u16string datatype;
  std::u16string printProcessor;
  std::u16string parameters;
  std::u16string driverName;
  std::u16string statusText;
  std::u16string outputFile;
  DWORD status = 0;
  DWORD priority = 1;
  DWORD startTime = 0;
  DWORD untilTime = 0;
  DWORD totalPages = 0;
  DWORD pagesPrinted = 0;
  ULONGLONG submitted = 0;  // FILETIME count, UTC
};

std::filesystem::path JobRecordFile(DWORD id);
std::filesystem::path JobDataFile(DWORD id);
// The job's client job data (SpoolerClientJobData.h): spool/jobs/<id>.cjd.
std::filesystem::path ClientJobDataFile(DWORD id);

// Takes a new id, creates the job's byte file (kept open in dataFd for
// appending) and writes the record.
DWORD CreateJob(SpoolerJobRecord& record, int& dataFd);

DWORD ReadJobRecord(DWORD id, SpoolerJobRecord& record);
// Reads, changes and writes a record under the spool's lock; `change`
// answers an error to leave the record as it was. Changes made on every page
// are written Atomic: visible at once, not flushed to disk.
DWORD UpdateJobRecord(DWORD id, const std::function<DWORD(SpoolerJobRecord&)>& change,
                      StoreDurability durability = StoreDurability::Durable);
// Removes the record, the bytes and the client job data.
DWORD DeleteJobFiles(DWORD id);

// The ids of all jobs with a readable record, in increasing order.
std::vector<DWORD> ListJobIds();
// The records of one printer's jobs (its name without case), in order of
// submission.
std::vector<SpoolerJobRecord> ReadJobsOf(std::u16string_view printerName);
// The size of the job's bytes so far.
ULONGLONG JobDataSize(DWORD id);

// The calling user's name and this machine's name, for new records.
std::u16string CurrentUserName();
std::u16string CurrentMachineName();

}  // namespace platform
