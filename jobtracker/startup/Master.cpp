/*
 * Runs the tracker as one process per instance name, with a message-only main window, a tray icon
 * and the tracker dialog behind them. Initialize parses the command line and either passes the
 * request to the instance already running and returns false, or creates the window and dialog
 * here. StaticWndProc leads the window's messages to WndProcHandler, which serves jobs handed over
 * by later processes, tray clicks and closing. The globals share the window, mutex and instance
 * label between these steps. Closing runs from WM_CLOSE through WM_DESTROY to the quit message,
 * and the destructor frees the mutex handle, dialog and menu.
 */
#include "jobtracker/startup/Master.h"

#include <algorithm>
#include <exception>

#include "jobtracker/startup/Localize.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/startup/TrackerSettings.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoExceptionTypes.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Mutexes.h"
#include "platform/StringTables.h"
#include "platform/Time.h"
#include "platform/WaitSetting.h"
#include "platform/WinError.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/TabControl.h"

using namespace jobtracker;

HINSTANCE g_hInstance = nullptr;
HWND g_hMainWnd = nullptr;
// Kept open until the destructor runs, because the mutex name exists as long as some process holds
// a handle to it. That is how a later process learns of this one.
HANDLE g_hInstanceMutex = nullptr;
HACCEL g_hAccelerators = nullptr;
UINT g_uTaskbarCreatedMsg = 0;
// Set once the printer could not be opened; OnCopyData then turns down jobs from later instances
// while the error message is still up.
bool g_bRefuseHandOff = false;
CQString g_strInstanceLabel;
JobTrackerCopyData g_HandOffRecord;

namespace {

constexpr int kTextBufferLength = 1000;
// The tip field of this structure holds 128 characters, and one is needed for the NUL.
constexpr std::size_t kTipCharacters = 127;
// How often a process that found the mutex taken looks for the window.
constexpr DWORD kWindowLookupPeriod = 50;

// Reads the program's own string table, not the localized text library, so Initialize can call it
// before that library is open. A string that cannot be loaded gives an empty text.
CQString ProgramText(UINT id) {
  WCHAR buffer[kTextBufferLength] = {};
  const int length = LoadStringW(g_hInstance, id, buffer, kTextBufferLength);
  return CQString(buffer, length > 0 ? length : 0);
}

UINT ReadingOrder() { return TextResourceLoader::IsRightToLeftLanguage() ? MB_RTLREADING : 0; }

void CopyTip(NOTIFYICONDATAW& data, const CQString& tip) {
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(tip.GetLength()), kTipCharacters);
  std::copy_n(tip.GetString(), length, data.szTip);
  data.szTip[length] = 0;
}

// CreateMainWindow registers the instance name as the window class, so the class alone identifies
// the instance and the title is left open.
HWND FindRunningInstance(const CQString& instanceName) { return FindWindowW(instanceName.GetString(), nullptr); }

// Looks for the running instance's window until it appears or the wait ends.
HWND WaitForRunningInstance(const CQString& instanceName, std::chrono::milliseconds wait) {
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (;;) {
    // The window is looked for before the time is tested, so even a wait of 0 makes one attempt.
    if (HWND running = FindRunningInstance(instanceName)) return running;
    if (GetTickCount64() >= end) return nullptr;
    Sleep(kWindowLookupPeriod);
  }
}

}  // namespace

Master::Master() { m_nid.cbSize = NOTIFYICONDATAW_V3_SIZE; }

Master::~Master() {
  // Covers the ways out on which neither WM_CLOSE nor WM_DESTROY removed the icon. Removing an
  // icon that is already gone merely fails.
  Shell_NotifyIconW(NIM_DELETE, &m_nid);
  if (g_hInstanceMutex != nullptr) {
    // Once the last handle is closed the name is free, and the next start can become the running
    // instance.
    CloseHandle(g_hInstanceMutex);
    g_hInstanceMutex = nullptr;
  }
  Q_TRACE(DebugMessageCategory::INFO, u"========== WinMain(): Zero Jobs to monitor, EXITING %s", g_strInstanceLabel);
  if (m_pTrackerDlg != nullptr) {
    Q_TRACE_IN("Master::~Master", DebugMessageCategory::INFO, u"========== WinMain(): Destroying m_pTrackerDlg %s",
               g_strInstanceLabel);
    delete m_pTrackerDlg;
    m_pTrackerDlg = nullptr;
  }
  // Destroying the menu destroys its submenus as well, so m_hTrayPopup needs no call of its own.
  if (m_hTrayMenu != nullptr) DestroyMenu(m_hTrayMenu);
}

// Answers true when this process is to go on as the running instance. False means it should end:
// no command line, a printer that cannot be opened, a request left to another instance, or no main
// window.
bool Master::Initialize(const CQString& commandLine) {
  if (commandLine.IsBlank()) {
    // There is no printer to take texts from, so the empty name selects the program's language
    // folder. This must come before the texts of the message are loaded.
    CLocalize localize(CQString{});
    MessageBoxW(nullptr, TextResourceLoader::LoadStringW(IDS_NO_PRINTER_NAME),
                TextResourceLoader::LoadStringW(IDS_NO_PRINTER_NAME_CAPTION), MB_OK | ReadingOrder());
    return false;
  }
  const CQString programName = ProgramText(IDS_PROGRAM_NAME);
  m_strMenuName = programName;
  m_strWindowTitle = ProgramText(IDS_WINDOW_TITLE);

  const TrackerCommandLine fields = ParseTrackerCommandLine(commandLine.View());
  const TrackerRequest request = ReadTrackerRequest(fields);
  m_strInstanceName = TrackerInstanceName(programName.View(), fields);
  g_strInstanceLabel = TrackerInstanceLabel(fields);
  m_strOwnerWindow = fields.ownerWindow;
  // A start for a job waits the configured time before it looks for a running instance; a switch
  // goes on at once.
  if (!request.isSwitch) Sleep(platform::WaitSettingMilliseconds(GetTrackerSettings().jobWait));

  try {
    // Must come before the window is created, since WM_CREATE already loads the tray texts from
    // this library. A failure here ends the start before a mutex exists.
    CLocalize localize(fields.printerName);
  } catch (const std::exception&) {
    Q_ASSERT(0, u"Invalid Printer name provided. Jobtracker exiting.");
    return false;
  }

  HWND running = FindRunningInstance(m_strInstanceName);
  if (running != nullptr) HandOver(running, request);
  // Both the window and the mutex are consulted, because an instance that is still starting holds
  // the mutex before its window exists. In that case the request is handed over when the window
  // appears within the wait, and a request already delivered above is not sent twice.
  if (bRunningStateElseMutex(m_strInstanceName)) {
    if (running == nullptr) {
      running = WaitForRunningInstance(m_strInstanceName, GetTrackerSettings().windowLookup);
      if (running != nullptr) HandOver(running, request);
    }
    return false;
  }

  if (!CreateMainWindow()) return false;
  // The main window exists before the dialog, which is why the message handlers test m_pTrackerDlg
  // for null.
  m_pTrackerDlg = new TrackerDlg();
  // Set before the printer is opened, so that a show request arriving meanwhile finds the flag and
  // does not launch the window as well.
  m_pTrackerDlg->m_bLaunched = request.isSwitch;
  bool opened = false;
  try {
    opened = m_pTrackerDlg->OpenPrinterInterface(fields.printerName, fields.deviceAddress);
  } catch (const ExceptionFailedLockResource&) {
    // The program's own window template is missing: it ends as when the
    // printer cannot be opened.
    opened = false;
  }
  if (!opened) {
    // Must be set before the message box, whose own message loop keeps delivering messages to the
    // main window.
    g_bRefuseHandOff = true;
    MessageBoxW(g_hMainWnd, TextResourceLoader::LoadStringW(IDS_PRINTER_NOT_AVAILABLE),
                TextResourceLoader::LoadStringW(IDS_PRINTER_NOT_AVAILABLE_CAPTION), MB_OK | ReadingOrder());
    m_pTrackerDlg->m_bLaunched = false;
    SendMessageW(g_hMainWnd, WM_CLOSE, 0, 0);
    return false;
  }
  // Replaces the general tip set at WM_CREATE with the title that carries the instance label.
  CopyTip(m_nid, GetTrackerWindowTitle(false));
  m_nid.uFlags |= NIF_TIP;
  Shell_NotifyIconW(NIM_MODIFY, &m_nid);
  g_hAccelerators = LoadAcceleratorsW(g_hInstance, MAKEINTRESOURCEW(IDR_ACCELERATORS));
  if (request.isSwitch) {
    LaunchTrackerDlg(request.mode);
  } else if (!request.displayName.empty()) {
    m_pTrackerDlg->AddJobToTrack(request.displayName, request.tag, m_strOwnerWindow);
    m_pTrackerDlg->CheckJobsToTrack();
  }
  return true;
}

// Sends a switch as one tray message and a job as a WM_COPYDATA record followed by a tray message.
// The timeout limits each send, so a running instance that hangs cannot hold this process for
// good.
void Master::HandOver(HWND running, const TrackerRequest& request) {
  const UINT timeout = platform::WaitSettingMilliseconds(GetTrackerSettings().handOffTimeout);
  DWORD_PTR result = 0;
  if (request.isSwitch) {
    // The running instance opens mode 1 whatever the switch was.
    SendMessageTimeoutW(running, WM_TASKTRAY_CALLBACK, IDM_SHOW_TRACKER, 1, SMTO_BLOCK, timeout, &result);
    return;
  }
  // A job without a display name is not handed over, just as Initialize does not track one.
  if (request.displayName.empty()) return;
  g_HandOffRecord.Fill(request.tag, request.displayName);
  // WM_COPYDATA has to be sent and not posted, because the receiver may use the data only while
  // the call lasts.
  if (!SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&g_HandOffRecord.copyData),
                           SMTO_BLOCK, timeout, &result)) {
    Q_TRACE(DebugMessageCategory::INFO, u"The running instance did not take the job (error %u)", GetLastError());
  }
  Q_TRACE(DebugMessageCategory::INFO,
          u"========== WinMain(): Sending the true window a IDM_INCREMENT_PRINT_JOBS message %s", g_strInstanceLabel);
  SendMessageTimeoutW(running, WM_TASKTRAY_CALLBACK, IDM_INCREMENT_PRINT_JOBS, 1, SMTO_BLOCK, timeout, &result);
}

// Answers true when another process holds the name, and also when the mutex cannot be created, so
// that in doubt this process ends instead of running as a second instance. Otherwise the name now
// belongs to this process.
bool Master::bRunningStateElseMutex(const CQString& instanceName) {
  // The mutex is never owned or waited for; its existence alone is the signal, hence FALSE for the
  // initial owner.
  g_hInstanceMutex = CreateMutexW(nullptr, FALSE, instanceName.GetString());
  if (g_hInstanceMutex == nullptr) {
    Q_TRACE(DebugMessageCategory::INFO, u"Mutex Not Created.  Error: %d", static_cast<int>(GetLastError()));
    return true;
  }
  // CreateMutexW returns a valid handle for an existing name too, and the last error alone tells
  // the cases apart. No other call may come between the two.
  return GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Master::CreateMainWindow() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = &Master::StaticWndProc;
  windowClass.hInstance = g_hInstance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A window class takes a system colour in place of a brush as the colour's index plus 1.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  windowClass.lpszMenuName = m_strMenuName.GetString();
  windowClass.lpszClassName = m_strInstanceName.GetString();
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_SUCCESS) return false;
  // HWND_MESSAGE makes a window that is never shown and just receives messages. The last argument
  // reaches StaticWndProc in WM_NCCREATE. WM_CREATE is handled inside this call, so the tray icon
  // is added before g_hMainWnd has a value.
  HWND window = CreateWindowExW(0, m_strInstanceName.GetString(), m_strWindowTitle.GetString(), WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, HWND_MESSAGE, nullptr,
                                g_hInstance, this);
  if (window == nullptr) return false;
  g_hMainWnd = window;
  // What later instances (the same user's processes only) may send.
  for (UINT message : {WM_COPYDATA, WM_TASKTRAY_CALLBACK, WM_COMMAND}) {
    // A failure is traced and the window is used all the same.
    if (!ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr)) {
      Q_TRACE(DebugMessageCategory::INFO, u"The main window cannot take hand-offs (error %u)", GetLastError());
    }
  }
  return true;
}

LRESULT CALLBACK Master::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Master* master = nullptr;
  // WM_NCCREATE brings the Master pointer, which is stored with the window for the messages that
  // follow. Messages that arrive earlier find no pointer and get the default handling.
  if (message == WM_NCCREATE) {
    master = static_cast<Master*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    if (master != nullptr) master->m_hWnd = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(master));
  } else {
    master = reinterpret_cast<Master*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  }
  if (master == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return master->WndProcHandler(window, message, wParam, lParam);
}

LRESULT Master::WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      InitTaskTrayIcon();
      // The icon reports to this window, so the handle must be set before NIM_ADD. g_hMainWnd
      // cannot serve here, because CreateWindowExW has not returned yet.
      m_nid.hWnd = window;
      Shell_NotifyIconW(NIM_ADD, &m_nid);
      g_uTaskbarCreatedMsg = RegisterWindowMessageW(u"TaskbarCreated");
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      // The BeginPaint and EndPaint pair marks the window as painted; without it WM_PAINT would
      // keep coming.
      HDC dc = BeginPaint(window, &paint);
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      EndPaint(window, &paint);
      return 0;
    }
    case WM_CLOSE:
      Q_TRACE(DebugMessageCategory::INFO,
              u"========== WndProc(): WM_CLOSE Received, Deleting TaskTray Icon and sending PostQuitMessage");
      Shell_NotifyIconW(NIM_DELETE, &m_nid);
      // WM_DESTROY is handled within this call and posts the quit message there.
      DestroyWindow(g_hMainWnd);
      return 0;
    case WM_DESTROY:
      Q_TRACE(DebugMessageCategory::INFO,
              u"========== WndProc(): WM_DESTROY Received, Deleting TaskTray Icon, sending PostQuitMessage and "
              u"Destroying m_pTrackerDlg %s",
              g_strInstanceLabel);
      Shell_NotifyIconW(NIM_DELETE, &m_nid);
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // Messages after this one find no Master and go to the default handling.
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_COPYDATA:
      return OnCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_COMMAND:
      if (LOWORD(wParam) == IDM_EXIT) {
        Q_TRACE(DebugMessageCategory::INFO, u"========== WndProc(): IDM_EXIT Received, Sending WM_CLOSE message");
        RequestClose();
        return 0;
      }
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_TASKTRAY_CALLBACK:
      return OnTrayCallback(window, wParam, lParam);
    case WM_TRACKER_CLOSE:
      RequestClose();
      return 0;
    case WM_TRACKER_LAUNCH:
      LaunchTrackerDlg(static_cast<int>(wParam));
      return 0;
    default:
      // The test for 0 keeps WM_NULL from matching as long as the taskbar message is not
      // registered.
      if (message != 0 && message == g_uTaskbarCreatedMsg) Shell_NotifyIconW(NIM_ADD, &m_nid);
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The result goes back to the sending process: FALSE when the hand-off is refused or the record
// cannot be read, otherwise TRUE, even if both texts were blank and no job was added.
LRESULT Master::OnCopyData(const COPYDATASTRUCT* copyData) {
  if (g_bRefuseHandOff) return FALSE;
  std::optional<HandedOverJob> job = ReadHandedOverJob(copyData);
  if (!job) return FALSE;
  const CQString tag(job->tag);
  const CQString displayName(job->displayName);
  if (m_pTrackerDlg != nullptr && (!tag.IsBlank() || !displayName.IsBlank())) {
    // The record has no field for an owner window, so a job handed over is tracked with an empty
    // one.
    m_pTrackerDlg->AddJobToTrack(displayName, tag, CQString{});
    m_pTrackerDlg->CheckJobsToTrack();
  }
  return TRUE;
}

// Two senders share this message. A later instance puts a command id in wParam, while the shell
// puts the icon's id there and the mouse message in lParam.
LRESULT Master::OnTrayCallback(HWND window, WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDM_QUIT:
      Q_TRACE(DebugMessageCategory::INFO,
              u"========== WndProc(): IDM_QUIT from TASKTRAY_ICON Received, Sending WM_CLOSE message");
      RequestClose();
      return 0;
    case IDM_RESTORE_WINDOW:
      Q_TRACE(DebugMessageCategory::INFO, u"========== WndProc(): IDM_RESTORE_WINDOW=%s", g_strInstanceLabel);
      return 0;
    case IDM_SHOW_TRACKER:
      // A tracker already launched is left as it is, so repeated show requests do not switch the
      // user's page.
      if (m_pTrackerDlg != nullptr && !m_pTrackerDlg->m_bLaunched) {
        m_pTrackerDlg->m_bLaunched = true;
        LaunchTrackerDlg(1);
      }
      break;
    default:
      break;
  }
  if (m_bTrayIconReady) EnableMenuItem(m_hTrayPopup, IDM_QUIT, MF_BYCOMMAND | MF_ENABLED);
  // Commands from other instances end here; what follows is for mouse events of the tray icon.
  if (wParam != m_nid.uID) return 0;
  if (lParam == WM_LBUTTONUP) {
    // Mode 0 shows the window with the page that was current last.
    SendMessageW(g_hMainWnd, WM_TRACKER_LAUNCH, 0, 0);
  } else if (lParam == WM_RBUTTONUP && m_hTrayPopup != nullptr) {
    POINT cursor{};
    GetCursorPos(&cursor);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(m_hTrayPopup, TPM_RETURNCMD | TPM_RIGHTALIGN, cursor.x, cursor.y, 0, window, nullptr));
    // The customary step after a tray menu: without a message to the window the next menu may
    // vanish as soon as it opens.
    PostMessageW(window, WM_NULL, 0, 0);
    if (chosen == IDM_QUIT) {
      Q_TRACE(DebugMessageCategory::INFO,
              u"========== WndProc(): IDM_QUIT from cTaskTray Received, Sending WM_CLOSE message");
      RequestClose();
    }
  }
  return 0;
}

void Master::LaunchTrackerDlg(int mode) {
  Q_ASSERT(m_pTrackerDlg != 0, u"ERROR: Smoking Gun m_pTrackerDlg cannot be NULL!");
  if (m_pTrackerDlg == nullptr) return;
  // Set before the early return below, so a request is on record even when the dialog has no
  // window yet or its activity indicator is still up and nothing is shown.
  m_pTrackerDlg->m_bLaunched = true;
  if (m_pTrackerDlg->m_hDlg == nullptr || m_pTrackerDlg->m_pActivityIndicator != nullptr) return;
  m_pTrackerDlg->m_bVisible = true;
  ShowWindow(m_pTrackerDlg->m_hDlg, SW_SHOW);
  SetForegroundWindow(m_pTrackerDlg->m_hDlg);
  Q_TRACE(DebugMessageCategory::INFO, u"========== LaunchTrackerDlg(): Showing the tracker window in mode %d %s", mode,
          g_strInstanceLabel);
  m_pTrackerDlg->CheckConnection();
  if (mode == 0) {
    // The page is already selected, so it is just laid out and filled again.
    if (TabBase* page = m_pTrackerDlg->CurrentPage()) page->ShowTab();
    return;
  }
  TabBase* wanted = m_pTrackerDlg->PageOfMode(mode);
  if (wanted == nullptr) return;
  // The tab index is found by comparing pages, because the place of a page need not equal its
  // mode. The loop ends at the first index without a page.
  for (int index = 0; TabBase* page = m_pTrackerDlg->PageAtIndex(index); ++index) {
    if (page != wanted) continue;
    // TCM_SETCURSEL moves the tab without sending the tab control's change notice, so SelectTab
    // has to be called as well.
    SendMessageW(m_pTrackerDlg->m_hTabCtrl, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    m_pTrackerDlg->SelectTab(index);
    return;
  }
}

// Sends WM_CLOSE instead of posting it, so the window is already destroyed on return and callers
// must not use it afterwards.
void Master::RequestClose() {
  if (m_pTrackerDlg != nullptr) m_pTrackerDlg->m_bLaunched = false;
  SendMessageW(g_hMainWnd, WM_CLOSE, 0, 0);
}

CQString Master::GetTrackerWindowTitle(bool alternate) const {
  // The dialog's own flag wins whenever there is a dialog; the argument counts just before one
  // exists.
  const bool useAlternate = m_pTrackerDlg != nullptr ? m_pTrackerDlg->m_bAlternateTitle : alternate;
  const CQString format = TextResourceLoader::LoadStringW(useAlternate ? IDS_TITLE_ALTERNATE : IDS_TITLE);
  CQString title;
  title.Format(brannel::FormatText::Trusted(format.GetString()), g_strInstanceLabel);
  return title;
}

// Called from WM_CREATE. It fills the icon's data but does not add the icon, since the window
// handle is still to be set by the caller.
void Master::InitTaskTrayIcon() {
  m_nid.cbSize = NOTIFYICONDATAW_V3_SIZE;
  m_nid.uID = kTrayIconId;
  m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_nid.uCallbackMessage = WM_TASKTRAY_CALLBACK;
  // An icon loaded with LR_SHARED belongs to the system and must not be destroyed here.
  m_nid.hIcon = static_cast<HICON>(LoadImageW(g_hInstance, MAKEINTRESOURCEW(IDI_TRAY_ICON), IMAGE_ICON, 13, 14, LR_SHARED));
  CopyTip(m_nid, TextResourceLoader::LoadStringW(IDS_TRAY_TIP));
  m_hTrayMenu = LoadMenuW(g_hInstance, MAKEINTRESOURCEW(IDR_TRAY_MENU));
  m_hTrayPopup = m_hTrayMenu != nullptr ? GetSubMenu(m_hTrayMenu, 0) : nullptr;
  if (m_hTrayPopup != nullptr) {
    const CQString quit = TextResourceLoader::LoadStringW(IDS_TRAY_QUIT);
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    // Replaces the type and text of the item; its id and state stay as the menu resource has them.
    item.fMask = MIIM_TYPE;
    item.fType = MFT_STRING;
    // SetMenuItemInfoW copies the text, so the local string may go afterwards. The cast is needed
    // because the field is also used for reading and is not const.
    item.dwTypeData = const_cast<LPWSTR>(quit.GetString());
    SetMenuItemInfoW(m_hTrayPopup, IDM_QUIT, FALSE, &item);
  }
  m_bTrayIconReady = true;
}
