// The job tracker's window object: one per running instance, made by the
// Master right after the main window. OpenPrinterInterface
// (PrinterInterfaceSetup.cpp) opens the printer, its workflow library, the
// feature services, the data model and the device interface, and creates
// the tracker window hidden: a dialog with a menu bar and a tab control
// whose pages are chosen per device (the status page is a placeholder
// until it is built; the job pages list the device's jobs). The object keeps the jobs handed to it; following them comes with
// the job tracking.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "complugins/workflow/WorkflowObject.h"
#include "jobtracker/pages/TabBase.h"
#include "jobtracker/tracker/Listener.h"
#include "jobtracker/tracking/JobMatchRules.h"
#include "jobtracker/tracking/TrackerNotice.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/User.h"
#include "platform/WinTypes.h"
#include "platform/ui/UiTypes.h"

class ApplicationFeatureServices;
class CActivityIndicator;
class DataModelManager;
class DeviceInterface;
class FeatureServices;
class ProductStringLoader;

// One job followed on the device (TrackerJobs.cpp).
struct TrackedJob {
  CQString displayName;
  CQString tag;          // without any '"'
  CQString ownerWindow;  // the owner-window text handed over, without any '"'
  // When the job was added: milliseconds of the monotonic clock, so that a
  // wall clock set back cannot keep a job tracked.
  ULONGLONG startTick = 0;
  // A notice of the attention check was raised (or decided against).
  bool notified = false;
  // Set by a cancel on the active-jobs page: the next notice waits for the
  // one showing.
  bool waitForNotice = false;
};

// The tracker window, target of the keyboard hook's and the notice's messages.
extern HWND g_hTrackerWnd;
// The thread keyboard hook the tracker object installs.
extern HHOOK g_hKeyboardHook;
// The tick count at which the device connection last went idle or lost.
extern DWORD g_dwIdleCheckStart;
// The tick count at which the activity window was shown; 0 when none is
// recorded.
extern DWORD g_dwActivityStart;

class TrackerDlg {
 public:
  static constexpr int kTabControlId = 5010;
  static constexpr int kTemplate = 519;
  static constexpr int kTemplateRightToLeft = 5085;
  static constexpr UINT kCommandHide = 5044;
  static constexpr UINT kMenuFile = 5461;
  static constexpr UINT kMenuPage = 5462;
  static constexpr UINT kMenuHelp = 5464;
  static constexpr UINT kCommandRefresh = 5475;
  static constexpr UINT kCommandClose = 5476;
  static constexpr UINT kCommandAbout = 5471;
  static constexpr UINT kCommandDeviceWebPage = 5472;
  static constexpr UINT kCommandSupport = 5473;
  static constexpr UINT_PTR kTimerIdleCheck = 0x8205;
  // Closes the activity window once it has shown long enough.
  static constexpr UINT_PTR kTimerActivityClose = 3;
  static constexpr DWORD kActivityMinimumMilliseconds = 2000;

  TrackerDlg();
  ~TrackerDlg();
  TrackerDlg(const TrackerDlg&) = delete;
  TrackerDlg& operator=(const TrackerDlg&) = delete;

  // Opens the printer and what the window stands on, then creates the
  // hidden tracker window. False when the printer cannot be opened, the
  // device does not identify itself, the printer failed
  // (ExceptionPrinterFailure), or another exception left no data model or
  // no feature services; true when only the device interface is missing.
  // A dialog template that cannot be loaded raises
  // ExceptionFailedLockResource. An empty device address is replaced by
  // the printer port's host or address for the device (not for the title).
  bool OpenPrinterInterface(const CQString& printerName, const CQString& deviceAddress);

  // Job tracking (TrackerJobs.cpp). AddJobToTrack appends the job (quotes
  // removed from the tag and the owner-window text), polls the device
  // every 5000 ms, runs both checks and brings the owner window (a decimal
  // handle) to the foreground. CheckJobsToTrack looks for each tracked job
  // on the device (JobMatchRules.h), raises the notice of a job that ended
  // and removes it; a job followed for more than 600 s goes as well; the
  // last one gone sets polling back to m_nIdleRefreshInterval.
  // CheckJobsNeedingAttention raises notices for held jobs and device
  // alerts of jobs not yet notified. Both do nothing without a data model.
  // RunBothJobChecks reads the device's lists once for the two.
  void AddJobToTrack(CQString displayName, CQString tag, CQString ownerWindow);
  void CheckJobsToTrack();
  void CheckJobsNeedingAttention();
  void RunBothJobChecks();
  void CheckJobsToTrack(const jobtracker::DeviceSnapshot& device);
  void CheckJobsNeedingAttention(const jobtracker::DeviceSnapshot& device);
  // The notification members: each reads its preferences first (and, but
  // for NotifyOtherJob, needs m_bNotificationsEnabled) and raises nothing
  // when they are off.
  void NotifyJobCompleted(CQString displayName);
  void NotifyOtherJobWithText(CQString displayName, CQString message);
  void NotifyJobWithDetail(CQString displayName, CQString detail);
  void NotifyOtherJob(CQString displayName);
  void NotifyOtherJobWithDetail(CQString displayName, CQString detail);
  // Fills the notice record (position "Pos", "PlaySound", the texts the
  // kind takes, the printer picture), waits up to 2000 ms for a showing
  // notice when m_bWaitForNotice is set, closes it (WM_TRACKER_POPUP_DONE
  // to the tracker window) and opens the new one (kinds 1 to 4).
  void LaunchFadeWindowMsg(const CQString& message, const CQString& jobName, const CQString& printerLabel,
                           CQString fifthText, CQString sixthText, int kind);
  // Text 3248 (m_bAlternateTitle) or 3276 formatted with the printer name.
  CQString& BuildWindowTitle(CQString& title, const CQString& printerName) const;
  // Shows the modal activity window while the device connection (feature
  // 421) is idle (8200), lost (8203) or being made (8201), and closes it
  // otherwise, after it has shown for at least 2000 ms (timer 3). The
  // call that shows it returns only when the window closes; when the user
  // closed it, the tracker window is closed (WM_CLOSE). Without a data
  // model it reports an assertion and does nothing. Connection.cpp.
  void CheckConnection();
  void SelectTab(int index);
  void ResizeTabControl();
  void HideAndSavePosition();
  // The help and support pop-up of the menu bar and what it opens
  // (TrackerHelp.cpp).
  void HandleHelpMenu();
  // Opens a help topic at the workflow library's help location; nothing
  // for a blank topic or without a data model. An exception on the way
  // ends the program (WM_TRACKER_CLOSE to the main window).
  void OpenUrl(const CQString& topic);

  static INT_PTR CALLBACK StaticDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Tab, F1 and F5 never reach a window of the thread: the hook swallows
  // them and, on each key-up or auto-repeat (bit 30 or 31 of the key data),
  // posts WM_TRACKER_KEY to the tracker window. Every other key, and hook
  // codes below 0 or HC_NOREMOVE, pass on.
  static LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);
  // The tab control's procedure: WM_NOTIFY and WM_COMMAND from the pages'
  // windows (its children) go first to the current page's OnCommand while
  // the pages exist; every message then goes on to the control's own
  // procedure. The object comes with WM_INITDIALOG (lParam).
  static LRESULT CALLBACK TabCtrlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR DlgProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const std::vector<TrackedJob>& TrackedJobs() const { return m_jobs; }
  std::vector<TrackedJob>& TrackedJobs() { return m_jobs; }
  // The device address the device is asked at (the command line's, or the
  // printer port's when that was empty).
  const CQString& DeviceAddress() const { return m_strDeviceAddress; }
  HANDLE PrinterHandle() const { return m_hPrinter; }
  // The page registered under a tracker mode, or null.
  TabBase* PageOfMode(int mode) const;
  TabBase* PageAtIndex(int index) const;
  // The page of the selected tab, or null.
  TabBase* CurrentPage() const;
  // The device address as the status page gets it (IPv6 normalised).
  const CQString& ShownDeviceAddress() const { return m_strShownAddress; }

  bool m_bVisible = false;
  bool m_bLaunched = false;
  bool m_bAlternateTitle = false;
  bool m_bPagesCreated = false;
  HWND m_hDlg = nullptr;
  HWND m_hTabCtrl = nullptr;
  // The activity window's object while one shows; deleted by
  // CheckConnection after its modal call has returned, never inside it.
  CActivityIndicator* m_pActivityIndicator = nullptr;
  // Made at WM_INITDIALOG when a data model exists; goes first, before the
  // device interface and the data model.
  std::unique_ptr<Listener> m_pListener;
  HMENU m_hMenuBar = nullptr;
  // What OpenPrinterInterface made, owned by the object. Declared in this
  // order so that the device interface goes before the data model it
  // writes into, and both before the services and the workflow library.
  WorkflowObject m_WorkflowObject;
  ProductStringLoader* m_pProductStringLoader = nullptr;  // the workflow library object's
  ProductData m_ProductData;
  std::unique_ptr<ApplicationFeatureServices> m_pAppFeatureServices;
  std::unique_ptr<DataModelManager> m_pDataModel;
  std::unique_ptr<DeviceInterface> m_pDeviceInterface;
  // Feature 1043 was 11001 when the printer interface was opened (true
  // before that): notices are shown.
  bool m_bNotificationsEnabled = true;
  // The device's polling period once no job is tracked.
  DWORD m_nIdleRefreshInterval = 30000;
  // Copied from the first tracked job before each matching pass.
  bool m_bWaitForNotice = false;
  // The fading notice (a PopupDlg, made with the object); when null,
  // launches only fill the record.
  std::unique_ptr<jobtracker::TrackerNotice> m_pNotice;
  jobtracker::NoticeRecord m_NoticeRecord;

 private:
  void InitializeDialog();
  void RestoreSavedPosition();
  void CreatePages();
  void ShowFileMenu();
  // The page menu: the pages' items; the command chosen goes to the tab
  // control as WM_COMMAND (and so to the current page).
  void ShowPageMenu();
  // Shows a pop-up below the menu-bar item at the position and answers the
  // command chosen (0 for none); the menu is destroyed.
  UINT TrackMenuBarPopup(HMENU menu, int position);
  // The data model's feature services, or null without a data model.
  FeatureServices* DataModelFeatureServices() const;
  // The workflow library's help location for the data model; empty
  // without one.
  CQString HelpLocation();
  // The device connection state (feature 421); 0 without a data model.
  int ReadConnectionState() const;
  void OnDeviceStateChanged();
  void OnIdleCheck();
  void OnIdleTimer();
  void OnActivityCloseTimer();
  void OnStatusChanged();
  void OnJobsChanged();
  void OnTrackerKey(WPARAM key);
  bool NoticeIsUp() const { return m_pNotice != nullptr && m_pNotice->IsActive(); }
  // Raises the notice a matched job calls for, or reports a case the
  // tables do not cover.
  void RaiseMatchNotice(const TrackedJob& job, const jobtracker::JobMatch& match);
  jobtracker::JobMatch LookUpCompletedJob(const TrackedJob& job);
  // A per-user boolean of the key "JobTracker" (default true).
  bool Preference(const WCHAR* name) const;

  std::map<int, std::shared_ptr<TabBase>> m_mapPagesByIndex;
  std::map<int, std::shared_ptr<TabBase>> m_mapPagesById;
  WNDPROC m_pfnTabCtrlProc = nullptr;
  HWND m_hMainWnd = nullptr;
  CQString m_strPrinterName;
  CQString m_strDeviceAddress;
  CQString m_strShownAddress;
  User m_User;
  bool m_bRightToLeft = false;
  HANDLE m_hPrinter = nullptr;
  std::vector<TrackedJob> m_jobs;
};
