/*
 * Keeps each print job as files in one shared folder: a text record, the printed bytes and
 * optional client data. Creating, updating and deleting a job take the same lock file, so a
 * read-change-write of a record does not interleave with another one; reading and listing take no
 * lock. Formatting and parsing run over the same two key tables, which keeps both directions in
 * step. A runtime_error raised on the way becomes an error number or an empty result.
 */
#include "platform/SpoolerJobRecord.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/MachineDirectory.h"
#include "platform/PrinterTextFile.h"
#include "platform/PrinterTextFileStore.h"
#include "platform/RegistryFileStore.h"
#include "platform/RegistryNames.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"

namespace platform {
namespace {

// Pairs a record key with a pointer to member, so that one loop can write or read the text fields.
// A new text field needs a member and a row in the table below.
struct TextField {
  const char* key;
  std::u16string SpoolerJobRecord::*field;
};
// These keys are part of the stored format: after a key is renamed, existing records read back
// with that field empty.
constexpr TextField kTextFields[] = {
    {"Printer", &SpoolerJobRecord::printerName},     {"Machine", &SpoolerJobRecord::machineName},
    {"User", &SpoolerJobRecord::userName},           {"Document", &SpoolerJobRecord::document},
    {"NotifyName", &SpoolerJobRecord::notifyName},   {"Datatype", &SpoolerJobRecord::datatype},
    {"PrintProcessor", &SpoolerJobRecord::printProcessor}, {"Parameters", &SpoolerJobRecord::parameters},
    {"Driver", &SpoolerJobRecord::driverName},       {"StatusText", &SpoolerJobRecord::statusText},
    {"OutputFile", &SpoolerJobRecord::outputFile},
};

// The same pairing for the DWORD fields, which are stored as decimal numbers.
struct NumberField {
  const char* key;
  DWORD SpoolerJobRecord::*field;
};
constexpr NumberField kNumberFields[] = {
    {"Status", &SpoolerJobRecord::status},         {"Priority", &SpoolerJobRecord::priority},
    {"StartTime", &SpoolerJobRecord::startTime},   {"UntilTime", &SpoolerJobRecord::untilTime},
    {"TotalPages", &SpoolerJobRecord::totalPages}, {"PagesPrinted", &SpoolerJobRecord::pagesPrinted},
};

TextFile FormatRecord(const SpoolerJobRecord& record) {
  TextFile text;
  TextFileSection& job = text.AddSection("Job");
  job.Add("Format", "1");
  job.Add("JobId", std::to_string(record.id));
  job.Add("OwnerUid", std::to_string(record.ownerUid));
  job.Add("Submitted", std::to_string(record.submitted));
  for (const auto& field : kTextFields) job.Add(field.key, QuoteText(record.*field.field));
  for (const auto& field : kNumberFields) job.Add(field.key, std::to_string(record.*field.field));
  return text;
}

// The four header keys are required. The table fields may be missing and then read as empty text
// or 0, but a value that is present and cannot be parsed rejects the whole record. On false the
// output may be partly filled, so callers should parse into a scratch record as ReadJobRecord
// does.
bool ParseRecord(const TextFile& text, SpoolerJobRecord& record) {
  const TextFileSection* job = text.FindSection("Job");
  if (!job) return false;
  const TextFileEntry* format = job->Find("Format");
  const TextFileEntry* id = job->Find("JobId");
  const TextFileEntry* owner = job->Find("OwnerUid");
  const TextFileEntry* submitted = job->Find("Submitted");
  if (!format || format->value != "1" || !id || !owner || !submitted) return false;
  auto idNumber = ParseTextNumber(id->value, 0xFFFFFFFFu);
  auto ownerNumber = ParseTextNumber(owner->value, 0xFFFFFFFFu);
  auto submittedNumber = ParseTextNumber(submitted->value, ~0ull);
  if (!idNumber || !ownerNumber || !submittedNumber) return false;
  record.id = static_cast<DWORD>(*idNumber);
  record.ownerUid = static_cast<uid_t>(*ownerNumber);
  record.submitted = *submittedNumber;
  for (const auto& field : kTextFields) {
    const TextFileEntry* entry = job->Find(field.key);
    auto value = entry ? DecodeTextValue(entry->value) : std::optional<std::u16string>(u"");
    if (!value) return false;
    record.*field.field = *value;
  }
  for (const auto& field : kNumberFields) {
    const TextFileEntry* entry = job->Find(field.key);
    auto value = entry ? ParseTextNumber(entry->value, 0xFFFFFFFFu) : std::optional<std::uint64_t>(0);
    if (!value) return false;
    record.*field.field = static_cast<DWORD>(*value);
  }
  return true;
}

// The file name comes from record.id, so the id must be set before this is called.
DWORD WriteRecord(const SpoolerJobRecord& record, StoreDurability durability = StoreDurability::Durable) {
  return WriteTextFile(JobRecordFile(record.id), FormatRecord(record), "Print job record", durability);
}

// The folder must exist first because the lock file lives in it. The caller supplies the lock
// object and so decides how long it lives.
DWORD LockSpool(ExclusiveFileLock& lock) {
  std::filesystem::path folder = JobSpoolFolder();
  if (DWORD error = EnsureStoreFolder(folder, true); error != ERROR_SUCCESS) return error;
  return lock.Acquire(folder / "jobs.lock", 0644, FileOwnership::Any);
}

// The numeric stem of "<id>.job" / "<id>.spl", or 0.
DWORD IdOfFile(const std::filesystem::path& file, const char* extension) {
  if (file.extension() != extension) return 0;
  auto id = ParseTextNumber(file.stem().string(), 0xFFFFFFFFu);
  // A leading zero is refused so that an id has just one file name: 12.job gives 12, 012.job gives
  // 0. Zero can mean "not a job file" because ids start at 1.
  return id && file.stem().string()[0] != '0' ? static_cast<DWORD>(*id) : 0;
}

}  // namespace

std::filesystem::path JobRecordFile(DWORD id) { return JobSpoolFolder() / (std::to_string(id) + ".job"); }
std::filesystem::path JobDataFile(DWORD id) { return JobSpoolFolder() / (std::to_string(id) + ".spl"); }
std::filesystem::path ClientJobDataFile(DWORD id) { return JobSpoolFolder() / (std::to_string(id) + ".cjd"); }

DWORD CreateJob(SpoolerJobRecord& record, int& dataFd) {
  try {
    ExclusiveFileLock lock;
    if (DWORD error = LockSpool(lock); error != ERROR_SUCCESS) return error;
    DWORD highest = 0;
    // With an error code the iterator does not throw when the folder cannot be opened; the loop
    // then sees no entries.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(JobSpoolFolder(), error)) {
      // Both kinds of file count, so bytes without a record still reserve their id: with 3.job and
      // 7.spl present, the search starts at 8.
      highest = std::max({highest, IdOfFile(entry.path(), ".spl"), IdOfFile(entry.path(), ".job")});
    }
    // The byte file is the job's claim on its id: created exclusively, it
    // cannot be taken twice even by a process that ignores the lock.
    for (DWORD id = highest + 1; id != 0; ++id) {
      // O_APPEND puts each write at the end of the file, and mode 0600 keeps the document's bytes
      // from other users.
      int fd = ::open(JobDataFile(id).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600);
      if (fd < 0) {
        if (errno == EEXIST) continue;
        return Win32ErrorFromErrno(errno);
      }
      record.id = id;
      // Client job data left by an earlier job of this id is not the new
      // job's (a file of another user that cannot be removed is refused
      // when it is read).
      ::unlink(ClientJobDataFile(id).c_str());
      // Without a record the job could not be listed, so on failure the byte file is removed again
      // and the id is given up.
      if (DWORD written = WriteRecord(record); written != ERROR_SUCCESS) {
        ::close(fd);
        ::unlink(JobDataFile(id).c_str());
        return written;
      }
      // Set only on success; from here on the caller owns the descriptor and has to close it.
      dataFd = fd;
      return ERROR_SUCCESS;
    }
    return ERROR_DISK_FULL;
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

DWORD ReadJobRecord(DWORD id, SpoolerJobRecord& record) {
  TextFile text;
  std::string parseError;
  try {
    if (DWORD error = ReadTextFile(JobRecordFile(id), text, parseError); error != ERROR_SUCCESS) return error;
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
  SpoolerJobRecord parsed;
  // The id inside must match the file name, so a record copied to another name is refused. The
  // caller's record is assigned only after this check.
  if (!ParseRecord(text, parsed) || parsed.id != id) return ERROR_INVALID_DATA;
  record = std::move(parsed);
  return ERROR_SUCCESS;
}

// The change runs between the read and the write with the lock held, so it sees the latest record.
// It must leave the id alone, since the id chooses the file that is written.
DWORD UpdateJobRecord(DWORD id, const std::function<DWORD(SpoolerJobRecord&)>& change, StoreDurability durability) {
  try {
    ExclusiveFileLock lock;
    if (DWORD error = LockSpool(lock); error != ERROR_SUCCESS) return error;
    SpoolerJobRecord record;
    if (DWORD error = ReadJobRecord(id, record); error != ERROR_SUCCESS) return error;
    if (DWORD error = change(record); error != ERROR_SUCCESS) return error;
    return WriteRecord(record, durability);
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

DWORD DeleteJobFiles(DWORD id) {
  try {
    ExclusiveFileLock lock;
    if (DWORD error = LockSpool(lock); error != ERROR_SUCCESS) return error;
    // The record goes first: a job without a record is gone for readers.
    if (::unlink(JobRecordFile(id).c_str()) != 0 && errno != ENOENT) return Win32ErrorFromErrno(errno);
    // A file that is already gone is no error, so a deletion that failed halfway can be repeated.
    if (::unlink(JobDataFile(id).c_str()) != 0 && errno != ENOENT) return Win32ErrorFromErrno(errno);
    if (::unlink(ClientJobDataFile(id).c_str()) != 0 && errno != ENOENT) return Win32ErrorFromErrno(errno);
    return ERROR_SUCCESS;
  } catch (const std::runtime_error&) {
    return ERROR_PATH_NOT_FOUND;
  }
}

std::vector<DWORD> ListJobIds() {
  std::vector<DWORD> ids;
  try {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(JobSpoolFolder(), error)) {
      // Only the file name is looked at here; whether the record can be read shows when it is
      // opened.
      if (DWORD id = IdOfFile(entry.path(), ".job")) ids.push_back(id);
    }
  } catch (const std::runtime_error&) {
    return ids;
  }
  // Directory order is unspecified, and job positions are counted from this order.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<SpoolerJobRecord> ReadJobsOf(std::u16string_view printerName) {
  std::vector<SpoolerJobRecord> jobs;
  for (DWORD id : ListJobIds()) {
    SpoolerJobRecord record;
    // No lock is held, so a job deleted since the listing fails to read here and is left out.
    if (ReadJobRecord(id, record) == ERROR_SUCCESS && NamesEqual(record.printerName, printerName)) {
      jobs.push_back(std::move(record));
    }
  }
  return jobs;
}

ULONGLONG JobDataSize(DWORD id) {
  struct stat info {};
  try {
    // A missing file gives 0, the same answer as a job with no bytes yet.
    if (::stat(JobDataFile(id).c_str(), &info) != 0) return 0;
  } catch (const std::runtime_error&) {
    return 0;
  }
  return static_cast<ULONGLONG>(info.st_size);
}

std::u16string CurrentUserName() {
  struct passwd entry {};
  struct passwd* found = nullptr;
  char buffer[4096];
  // getpwuid_r also returns 0 when the user has no entry, and then only the null result shows it.
  // In that case the uid itself serves as the name, such as 1000.
  if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name) {
    return Utf8ToUtf16(found->pw_name);
  }
  return Utf8ToUtf16(std::to_string(::geteuid()));
}

std::u16string CurrentMachineName() {
  char name[256] = {};
  // Passing one byte less than the zero-filled buffer keeps a final null even when the name is
  // cut.
  if (::gethostname(name, sizeof name - 1) != 0) return u"localhost";
  return Utf8ToUtf16(name);
}

}  // namespace platform
