// RenderingHelper: job-level answers that several parts of the plug-in
// share. The class has no state; each answer uses nothing but its
// arguments, the printer's device settings and the per-user store.
#pragma once

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"

class QDevmode;
struct DEVMODEW;

class RenderingHelper {
 public:
  // The job's name. With device setting 822 on: the devmode's user name
  // (string item 4; an empty one is reported) followed by the user's job
  // counter as three digits; the counter ("JobIndex" of section
  // "UserPreferenceVerticalFeature", area "PrinterDriver") runs from 1 to
  // 999 and the next number is stored. Otherwise the document name with
  // each CR and LF turned into a blank.
  static CQString GetJobName(QDevmode& devmode, HANDLE hPrinter, CQString documentName);

  // Shows the job under its job name in the spooler's queue when that name
  // was made from the user's name (device setting 822 on and the devmode's
  // user name, string item 4, found in it): the job's level-1 record gets
  // the job name as its document and is handed back to the spooler. A job
  // the spooler cannot describe is left alone silently; a refused change is
  // reported and the job keeps its document name.
  static void MaskJobName(QDevmode& devmode, HANDLE hPrinter, DWORD jobId, const CQString& jobName);

  // Whether the job may print in colour, first rule that decides: with
  // device setting 665 on, only a job whose name holds "@C", "@c", "%40c"
  // or "%40C"; never with device setting 652 at 9430; always on a driver
  // with capability bit 0x80000 or 0x400; with no devmode (reported) yes;
  // else unless the devmode asks for monochrome.
  static bool IsOkToPrintInColor(HANDLE hPrinter, const DEVMODEW* pDevmode, const CQString& jobName);
};
