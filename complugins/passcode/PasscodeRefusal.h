// PasscodeRefusal: the one decision about a job whose passcode cannot be
// sent as given (PasscodeScrambling.h). Such a job is not printed at all: it
// is never released openly, never held under an empty or altered key and
// never dropped without a word. Every generator that sends a passcode calls
// RefuseJobForPasscode when the scrambler or the clear-key check refuses.
//
// It reports the refusal naming the job type and the reason (never the
// passcode), stores the per-PDEV item that refuses all further output of the
// job (the output road then writes nothing more of it), marks the spooler's
// record of the job with an error status text, and answers the failure that
// the injection call hands back to the driver.
#pragma once

#include "complugins/passcode/PasscodeScrambling.h"
#include "platform/WinError.h"
#include "platform/WinTypes.h"

class PdevItemStore;

namespace passcode {

// The status text the job's record shows.
inline constexpr const WCHAR* REFUSED_JOB_STATUS = u"Error: the job's passcode cannot be sent to the device";

// jobType is the job's data-model job type (7891 secure print, 7900 saved
// job, ...). hPrinter may be null: the job record is then left alone. The
// job's id is per-PDEV item 16. Answers E_ACCESSDENIED.
HRESULT RefuseJobForPasscode(PdevItemStore& pdev, HANDLE hPrinter, LONG jobType, Refusal reason);

// Whether the job's output was refused (the per-PDEV item is stored).
bool IsJobRefused(PdevItemStore& pdev);

}  // namespace passcode
