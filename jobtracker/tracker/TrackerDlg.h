// The job tracker's window object: one per running instance, made by the
// Master right after the main window. OpenPrinterInterface
// (PrinterInterfaceSetup.cpp) opens the printer, its workflow library, the
// feature services, the data model and the device interface, and creates
// the tracker window hidden: a dialog with a menu bar and a tab control
// whose pages (placeholders until the pages are built) are chosen per
// device. The object keeps the jobs handed to it; following them comes with
// the job tracking.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "complugins/workflow/WorkflowObject.h"
#include "jobtracker/pages/TabBase.h"
#include "outside/Brannel/CQString.h"
#include "outside/Brannel/ProductData.h"
#include "outside/Brannel/User.h"
#include "platform/WinTypes.h"
#include "platform/ui/UiTypes.h"

class ApplicationFeatureServices;
class DataModelManager;
class DeviceInterface;
class FeatureServices;
class ProductStringLoader;

struct TrackedJob {
  CQString displayName;
  CQString tag;
  CQString ownerWindow;
};

// The tracker window, target of the keyboard hook's and the notice's messages.
extern HWND g_hTrackerWnd;
// The thread keyboard hook the tracker object installs.
extern HHOOK g_hKeyboardHook;
// The tick count at which the device connection last went idle or lost.
extern DWORD g_dwIdleCheckStart;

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

  // Keeps the job and traces it; the tracking itself comes later.
  void AddJobToTrack(const CQString& displayName, const CQString& tag, const CQString& ownerWindow);
  void CheckJobsToTrack();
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
  INT_PTR DlgProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  const std::vector<TrackedJob>& TrackedJobs() const { return m_jobs; }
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
  void* m_pActivityIndicator = nullptr;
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
  // Feature 1043 was 11001: notices are shown.
  bool m_bNotificationsEnabled = false;

 private:
  void InitializeDialog();
  void RestoreSavedPosition();
  void CreatePages();
  void ShowFileMenu();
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
  void OnTrackerKey(WPARAM key);
  bool NoticeIsUp() const { return false; }

  std::map<int, std::shared_ptr<TabBase>> m_mapPagesByIndex;
  std::map<int, std::shared_ptr<TabBase>> m_mapPagesById;
  HWND m_hMainWnd = nullptr;
  CQString m_strPrinterName;
  CQString m_strDeviceAddress;
  CQString m_strShownAddress;
  User m_User;
  bool m_bRightToLeft = false;
  HANDLE m_hPrinter = nullptr;
  std::vector<TrackedJob> m_jobs;
};
