#include "jobtracker/tracker/TrackerDlg.h"

#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoTrace.h"
#include "platform/SpoolerPrinters.h"

TrackerDlg::TrackerDlg() = default;

TrackerDlg::~TrackerDlg() {
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

bool TrackerDlg::OpenPrinterInterface(const CQString& printerName, const CQString& deviceAddress) {
  (void)deviceAddress;
  HANDLE printer = nullptr;
  if (!OpenPrinterW(printerName.GetString(), &printer, nullptr) || printer == nullptr) return false;
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
  m_hPrinter = printer;
  return true;
}

void TrackerDlg::AddJobToTrack(const CQString& displayName, const CQString& tag, const CQString& ownerWindow) {
  m_jobs.push_back(TrackedJob{displayName, tag, ownerWindow});
  Q_TRACE(DebugMessageCategory::INFO, u"Job to track: tag \"%s\", display name \"%s\", owner window \"%s\"", tag,
          displayName, ownerWindow);
}

void TrackerDlg::CheckJobsToTrack() {}

void TrackerDlg::CheckConnection() {}

void TrackerDlg::SelectTab(int index) { (void)index; }
