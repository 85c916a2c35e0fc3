/*
 * Records a passcode refusal as a per-PDEV item that IsJobRefused looks up later, then tries to
 * show it in the spooler's job record. The item is stored first, so a failure on the spooler's
 * side changes neither the refusal nor the returned error.
 */
#include "complugins/passcode/PasscodeRefusal.h"

#include <string_view>
#include <vector>

#include "complugins/pdev/QOemPdevItemId.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/WorkflowLibrary/PdevItemStore.h"
#include "platform/SpoolerJobs.h"

namespace passcode {

namespace {

// Puts the refusal into the status text of the job's spooler record.
void MarkJobRecord(HANDLE hPrinter, DWORD jobId) {
  DWORD needed = 0;
  // With no buffer this call only reports the size needed; 0 means there is no record to mark.
  GetJobW(hPrinter, jobId, 1, nullptr, 0, &needed);
  if (needed == 0) return;
  std::vector<BYTE> record(needed);
  if (!GetJobW(hPrinter, jobId, 1, record.data(), needed, &needed)) return;
  JOB_INFO_1W* info = reinterpret_cast<JOB_INFO_1W*>(record.data());
  WCHAR status[128] = {};
  const std::u16string_view text(REFUSED_JOB_STATUS);
  // Copies at most 127 characters and adds no NUL, so the zeroed array's last element ends the
  // text.
  text.copy(status, sizeof status / sizeof status[0] - 1);
  info->pStatus = status;
  info->Status |= JOB_STATUS_ERROR;
  if (!SetJobW(hPrinter, jobId, 1, record.data(), 0)) {
    Q_TRACE(DebugMessageCategory::INFO, u"The record of job %lu could not be marked (error %lu).", jobId,
            GetLastError());
  }
}

}  // namespace

HRESULT RefuseJobForPasscode(PdevItemStore& pdev, HANDLE hPrinter, LONG jobType, Refusal reason) {
  Q_TRACE(DebugMessageCategory::EXCEPTION | DebugMessageCategory::INFO,
          u"The job (job type %ld) is not printed: its passcode is refused, %s.", jobType, RefusalText(reason));
  pdev.SetItem(QOEMPDEV_ITEM_REFUSE_OUTPUT, DWORD{1});
  DWORD jobId = 0;
  if (hPrinter != nullptr && pdev.GetItem(QOEMPDEV_ITEM_JOB_ID, jobId) && jobId != 0) MarkJobRecord(hPrinter, jobId);
  return E_ACCESSDENIED;
}

bool IsJobRefused(PdevItemStore& pdev) {
  DWORD refused = 0;
  // The item's presence decides, not its value: a stored 0 would count too.
  return pdev.GetItem(QOEMPDEV_ITEM_REFUSE_OUTPUT, refused);
}

}  // namespace passcode
