// The job tracker's start-up object: parses the command line, hands a job or
// a switch to the running instance of the same printer and device, or
// becomes the running instance (message-only main window, tray icon, tracker
// object, printer interface). One per process, owned by wWinMain; its
// destructor is the program's teardown.
//
// Single instance: the instance name (TrackerCommandLine.h) names both the
// main window's class and the instance mutex; the mutex's existence is what
// counts. The main window takes WM_COPYDATA, WM_TASKTRAY_CALLBACK and
// WM_COMMAND from the user's other processes (ChangeWindowMessageFilterEx),
// and nothing else; another user's process never reaches it. A process that
// finds the mutex taken but no window yet (the running instance is still
// setting itself up) keeps looking for the window for a bounded time
// (TrackerSettings) and then hands over, so no job is lost in that race.
#pragma once

#include "jobtracker/startup/JobTrackerCopyData.h"
#include "jobtracker/startup/TrackerCommandLine.h"
#include "outside/Brannel/CQString.h"
#include "platform/ui/ShellTray.h"
#include "platform/ui/UiTypes.h"

class TrackerDlg;

// Process-wide values of the running instance.
extern HINSTANCE g_hInstance;
extern HWND g_hMainWnd;
extern HANDLE g_hInstanceMutex;
extern HACCEL g_hAccelerators;
extern UINT g_uTaskbarCreatedMsg;
extern bool g_bRefuseHandOff;
extern CQString g_strInstanceLabel;
// The record a later instance sends, kept for the life of the process.
extern jobtracker::JobTrackerCopyData g_HandOffRecord;

class Master {
 public:
  Master();
  ~Master();
  Master(const Master&) = delete;
  Master& operator=(const Master&) = delete;

  // True when the message loop is to run.
  bool Initialize(const CQString& commandLine);

  static LRESULT CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // True when another instance holds the name or the mutex was not made.
  static bool bRunningStateElseMutex(const CQString& instanceName);
  void LaunchTrackerDlg(int mode);
  void RequestClose();
  CQString GetTrackerWindowTitle(bool alternate) const;
  void InitTaskTrayIcon();

  TrackerDlg* GetTrackerDlg() const { return m_pTrackerDlg; }

  HWND m_hWnd = nullptr;
  CQString m_strInstanceName;
  CQString m_strWindowTitle;
  CQString m_strMenuName;
  CQString m_strOwnerWindow;
  TrackerDlg* m_pTrackerDlg = nullptr;
  NOTIFYICONDATAW m_nid{};
  bool m_bTrayIconReady = false;
  HMENU m_hTrayMenu = nullptr;
  HMENU m_hTrayPopup = nullptr;

 private:
  // Hands the request to the running instance's main window.
  void HandOver(HWND running, const jobtracker::TrackerRequest& request);
  bool CreateMainWindow();
  LRESULT OnCopyData(const COPYDATASTRUCT* copyData);
  LRESULT OnTrayCallback(HWND window, WPARAM wParam, LPARAM lParam);
};
