// BookletRespoolServices: what the booklet feature needs beside the job's
// settings while it imposes a redirected job, gathered behind one
// interface.
//
// Two facts come from the plug-in core, which sits above this layer and
// implements them: whether the job's sheet is a custom size (the insertion
// generators' page-size look-up) and where the job's ResetDC flag lives.
// The rest (the module that holds the procedure set and the engine run)
// has defaults that do the real work; tests replace them to give a module
// of their own, to watch the job record or to fail the run.
#pragma once

#include "complugins/booklet/BookletEngine.h"
#include "platform/DeviceObject.h"
#include "platform/WinTypes.h"

class QDevmode;

class BookletRespoolServices {
 public:
  virtual ~BookletRespoolServices() = default;

  // Whether the job's sheet goes out as a custom size.
  virtual bool IsCustomPageSize(HANDLE hPrinter, QDevmode& devmode) = 0;
  // The job's ResetDC flag (set when the driver started a document after a
  // ResetDC within the job); null when the device context has none.
  virtual BYTE* ResetDcFlag(PDEVOBJ pdevobj) = 0;

  // The module whose resources hold the procedure set: this plug-in's.
  virtual HMODULE ProcsetModule();
  // Runs the engine over the filled record.
  virtual LONG RunEngine(BookletJobRecord& record);
};
