// Client job data: a text that a client application attaches to one of a
// printer's jobs and that the printer's rendering plug-in reads back for
// that job. The spooler keeps it per job in spool/jobs/<id>.cjd as UTF-16
// code units, in a file private to the job's owner (mode 0600): the text may
// hold secrets such as a secure-print passcode. Deleting the job deletes it;
// a new job never inherits a left-over file of an earlier job with its id.
//
// Both calls answer a Win32 error number.
#pragma once

#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace platform {

// Attaches the text to the job, replacing what it had. ERROR_INVALID_PARAMETER
// for a job that does not exist or belongs to another printer;
// ERROR_ACCESS_DENIED when the caller is not the job's owner.
DWORD SetClientJobData(HANDLE hPrinter, DWORD jobId, std::u16string_view text);

// The text attached to the job, empty when none was. ERROR_INVALID_PARAMETER
// as above; ERROR_ACCESS_DENIED for a file that is not the job owner's (or
// that the caller may not read), and then the text is empty.
DWORD GetClientJobData(HANDLE hPrinter, DWORD jobId, std::u16string& text);

}  // namespace platform
