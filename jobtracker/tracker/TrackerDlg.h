// The job tracker's window object: one per running instance, made by the
// Master right after the main window. So far it connects to the printer
// (the printer interface set-up is a placeholder that opens the printer) and
// keeps the jobs handed to it; its window, pages and the job tracking come
// with their own parts.
#pragma once

#include <string>
#include <vector>

#include "outside/Brannel/CQString.h"
#include "platform/WinTypes.h"
#include "platform/ui/UiTypes.h"

struct TrackedJob {
  CQString displayName;
  CQString tag;
  CQString ownerWindow;
};

class TrackerDlg {
 public:
  TrackerDlg();
  ~TrackerDlg();
  TrackerDlg(const TrackerDlg&) = delete;
  TrackerDlg& operator=(const TrackerDlg&) = delete;

  // Opens the printer for the device at the address (empty: the printer's
  // own port). False when the printer cannot be opened.
  bool OpenPrinterInterface(const CQString& printerName, const CQString& deviceAddress);

  // Keeps the job and traces it; the tracking itself comes later.
  void AddJobToTrack(const CQString& displayName, const CQString& tag, const CQString& ownerWindow);
  void CheckJobsToTrack();
  void CheckConnection();
  void SelectTab(int index);

  const std::vector<TrackedJob>& TrackedJobs() const { return m_jobs; }
  HANDLE PrinterHandle() const { return m_hPrinter; }

  bool m_bLaunched = false;
  bool m_bVisible = false;
  bool m_bAlternateTitle = false;
  HWND m_hDlg = nullptr;
  HWND m_hTabCtrl = nullptr;
  void* m_pActivityIndicator = nullptr;

 private:
  HANDLE m_hPrinter = nullptr;
  std::vector<TrackedJob> m_jobs;
};
