// JobStatus: records of the device's jobs as the device interface hands
// them out.
#pragma once

#include "outside/Brannel/CQString.h"
#include "outside/Coldra/ColdraNumbers.h"

class JobStatus {
 public:
  // A job the device reports as ended (DeviceInterface::
  // FindCompletedTessalJob): the caller sets the tag; the outcome is the
  // job's final value. The other fields are kept for the callers' form.
  struct _CompletedJob {
    CQString strJobTag;
    CQString strReserved1;
    CQString strReserved2;
    int nOutcome = VAL_UNSPECIFIED;
    CQString strReserved3;
  };
};
