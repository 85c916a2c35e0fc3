// The core driver's document and page functions (StartDoc, EndDoc,
// StartPage, SendPage) for tests, with the driver functions' own
// signatures: every call is recorded with its arguments and answers a set
// value. The table handed to EnablePDEV holds the four and may leave any of
// them out, as a driver without such a function would. One object is the
// current one at a time (the last made); its functions record into it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PrinterDdi.h"
#include "tests/support/CoreFunctionTable.h"

namespace testsupport {

class RecordingCoreDdi {
 public:
  struct Call {
    ULONG iFunc = 0;
    SURFOBJ* pso = nullptr;
    std::u16string documentName;  // StartDoc
    bool fDocumentName = false;   // StartDoc was given a name
    DWORD jobId = 0;              // StartDoc
    FLONG flags = 0;              // EndDoc
  };

  // The table leaves out the functions of these numbers.
  explicit RecordingCoreDdi(const std::vector<ULONG>& omitted = {});
  ~RecordingCoreDdi();
  RecordingCoreDdi(const RecordingCoreDdi&) = delete;
  RecordingCoreDdi& operator=(const RecordingCoreDdi&) = delete;

  DRVENABLEDATA* EnableData() { return m_pTable->EnableData(); }
  // The calls of the function of that number.
  std::vector<Call> CallsOf(ULONG iFunc) const;

  // Every call so far, in order.
  std::vector<Call> calls;
  // What every function answers.
  BOOL answer = TRUE;
  // Runs inside each call, after it is recorded (to look at the plug-in's
  // state as the core driver finds it).
  std::function<void(const Call&)> onCall;

  // Records a call into the current object and answers its value.
  static BOOL Record(const Call& call);

 private:
  std::unique_ptr<CoreFunctionTable> m_pTable;
  RecordingCoreDdi* m_pPrevious = nullptr;
};

}  // namespace testsupport
