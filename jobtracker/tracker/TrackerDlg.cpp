/*
 * Runs the tracker window, a dialog whose tab control holds the pages. WM_INITDIALOG stores the
 * window handle, builds menu bar, tabs and pages, and then makes the listener, whose posted
 * messages DlgProcHandler passes to their handlers. Tab changes go to SelectTab, Tab, F1 and F5
 * arrive from a keyboard hook as WM_TRACKER_KEY, and choices from the page menu reach the current
 * page through the subclassed tab control. Closing saves the position, then hides the window or
 * posts a close request to the main window.
 */
#include "jobtracker/tracker/TrackerDlg.h"

#include <cstdint>
#include <exception>

#include "complugins/featureservices/ApplicationFeatureServices.h"
#include "jobtracker/notice/PopupDlg.h"
#include "jobtracker/pages/HistoryDlg.h"
#include "jobtracker/pages/JobStatDlg.h"
#include "jobtracker/pages/PlaceholderPage.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/DeviceAddress.h"
#include "jobtracker/tracker/SavedPosition.h"
#include "jobtracker/tracker/TrackerPages.h"
#include "outside/Brannel/DebugMessageCategories.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "outside/Coldra/DataModelManager.h"
#include "outside/Coldra/DeviceInterface.h"
#include "outside/Coldra/FeatureServices.h"
#include "platform/SpoolerPrinters.h"
#include "platform/Threads.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Resources.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/TabControl.h"

// The keyboard hook is static and has no object pointer, so it finds the window through this
// handle. It is set at WM_INITDIALOG and cleared by the destructor.
HWND g_hTrackerWnd = nullptr;
HHOOK g_hKeyboardHook = nullptr;

namespace {

constexpr const WCHAR* kUserKey = u"JobTracker";
constexpr int kMinimumWidth = 470;
constexpr int kMinimumHeight = 330;

CQString Text(UINT id) { return TextResourceLoader::LoadStringW(id); }

}  // namespace

TrackerDlg::TrackerDlg()
    : m_pNotice(std::make_unique<jobtracker::PopupDlg>()),
      m_hMainWnd(g_hMainWnd),
      m_bRightToLeft(TextResourceLoader::IsRightToLeftLanguage()) {
  // The hook covers the calling thread only, so the object has to be made on the thread that runs
  // the window.
  g_hKeyboardHook = SetWindowsHookExW(WH_KEYBOARD, &TrackerDlg::KeyboardHookProc, nullptr, GetCurrentThreadId());
}

TrackerDlg::~TrackerDlg() {
  // No notification reaches the object once it goes.
  m_pListener.reset();
  // TabCtrlSubclassProc tests this flag before it calls a page; once it is cleared, no command
  // reaches a page during the teardown.
  m_bPagesCreated = false;
  // The tab control may outlive the object: it gets its own procedure back
  // and no longer names the object.
  if (m_hTabCtrl != nullptr && IsWindow(m_hTabCtrl) && m_pfnTabCtrlProc != nullptr) {
    // The procedure goes back before the pointer is cleared. The other way round, the subclass
    // procedure would find no object and answer 0 without calling the control's own procedure.
    SetWindowLongPtrW(m_hTabCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnTabCtrlProc));
    SetWindowLongPtrW(m_hTabCtrl, GWLP_USERDATA, 0);
  }
  if (g_hKeyboardHook != nullptr) {
    UnhookWindowsHookEx(g_hKeyboardHook);
    g_hKeyboardHook = nullptr;
  }
  m_bVisible = false;
  if (m_hDlg != nullptr && IsWindow(m_hDlg)) ShowWindow(m_hDlg, SW_HIDE);
  // The device interface writes into the data model from its own thread:
  // it goes before the data model.
  m_pDeviceInterface.reset();
  m_pDataModel.reset();
  // The comparison leaves the global alone when it names another tracker window.
  if (g_hTrackerWnd == m_hDlg) g_hTrackerWnd = nullptr;
  m_hDlg = nullptr;
  if (m_hPrinter != nullptr) ClosePrinter(m_hPrinter);
}

TabBase* TrackerDlg::PageOfMode(int mode) const {
  auto found = m_mapPagesById.find(mode);
  return found != m_mapPagesById.end() ? found->second.get() : nullptr;
}

// An index without a page gives null. That includes the -1 TCM_GETCURSEL answers when no tab is
// selected, so callers test the result.
TabBase* TrackerDlg::PageAtIndex(int index) const {
  auto found = m_mapPagesByIndex.find(index);
  return found != m_mapPagesByIndex.end() ? found->second.get() : nullptr;
}

LRESULT CALLBACK TrackerDlg::TabCtrlSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The system sends this message to dialogs, not to a tab control. InitializeDialog sends it by
  // hand to deliver the object in lParam.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
  auto* tracker = reinterpret_cast<TrackerDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tracker == nullptr) return 0;
  if ((message == WM_NOTIFY || message == WM_COMMAND) && tracker->m_bPagesCreated) {
    if (TabBase* page = tracker->CurrentPage()) page->OnCommand(message, wParam, lParam);
  }
  return CallWindowProcW(tracker->m_pfnTabCtrlProc, window, message, wParam, lParam);
}

INT_PTR CALLBACK TrackerDlg::StaticDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // CreateDialogParamW puts the object into lParam of this message. Messages that come earlier
  // find no pointer and get FALSE, which leaves them to the default handling.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
  if (message == WM_GETDLGCODE) return TRUE;
  auto* tracker = reinterpret_cast<TrackerDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (tracker == nullptr) return FALSE;
  return tracker->DlgProcHandler(window, message, wParam, lParam);
}

LRESULT CALLBACK TrackerDlg::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam) {
  // A negative code has to be passed on. HC_NOREMOVE means the message was only peeked at and
  // stays in the queue, so acting on it would count the key twice.
  if (code < 0 || code == HC_NOREMOVE) return CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
  if (wParam != VK_TAB && wParam != VK_F1 && wParam != VK_F5) return CallNextHookEx(g_hKeyboardHook, code, wParam, lParam);
  const auto keyData = static_cast<std::uint32_t>(lParam);
  // Bit 30 says the key was already down, bit 31 that it is being released. A first press of Tab,
  // 0x000F0001, has neither and posts nothing; its release, 0xC00F0001, posts, and so do the
  // repeats of a held key through bit 30.
  if ((keyData & 0xC0000000u) != 0 && g_hTrackerWnd != nullptr) {
    PostMessageW(g_hTrackerWnd, jobtracker::WM_TRACKER_KEY, wParam, 0);
  }
  // A non-zero answer swallows the key, the first press included, so these three keys reach no
  // window of the thread in the normal way.
  return 1;
}

TabBase* TrackerDlg::CurrentPage() const {
  if (m_hTabCtrl == nullptr) return nullptr;
  return PageAtIndex(static_cast<int>(SendMessageW(m_hTabCtrl, TCM_GETCURSEL, 0, 0)));
}

void TrackerDlg::OnTrackerKey(WPARAM key) {
  TabBase* page = CurrentPage();
  if (key == VK_TAB && m_bPagesCreated && page != nullptr) {
    page->OnCommand(jobtracker::WM_TRACKER_KEY, VK_TAB, reinterpret_cast<LPARAM>(m_hTabCtrl));
  }
  if (key == VK_F1 && page != nullptr) OpenUrl(page->GetHelpTopic());
  if (key == VK_F5 && m_pDeviceInterface != nullptr) m_pDeviceInterface->ForcedRefreshDeviceStatus();
}

INT_PTR TrackerDlg::DlgProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case jobtracker::WM_TRACKER_KEY:
      OnTrackerKey(wParam);
      return FALSE;
    case WM_INITDIALOG:
      // Both handles are set first: InitializeDialog works through m_hDlg.
      g_hTrackerWnd = m_hDlg = window;
      InitializeDialog();
      // The pages exist by now, so the handlers the listener sets off have something to refresh.
      // Without feature services the window runs without a listener.
      if (FeatureServices* services = DataModelFeatureServices()) {
        m_pListener = std::make_unique<Listener>(window, services);
      }
      return TRUE;
    case WM_DESTROY:
      // Ends the notifications while the window is being destroyed, so that none is posted to a
      // dead handle. The reset in the destructor then has nothing left to do.
      m_pListener.reset();
      return FALSE;
    case WM_TIMER:
      if (wParam == kTimerIdleCheck) OnIdleTimer();
      if (wParam == kTimerActivityClose) OnActivityCloseTimer();
      return FALSE;
    case jobtracker::WM_TRACKER_CHECK_CONNECTION:
      CheckConnection();
      return TRUE;
    case jobtracker::WM_TRACKER_STATUS_CHANGED:
      OnStatusChanged();
      return TRUE;
    case jobtracker::WM_TRACKER_JOBS_CHANGED:
      OnJobsChanged();
      return TRUE;
    case jobtracker::WM_TRACKER_IDLE_CHECK:
      OnIdleCheck();
      return TRUE;
    case jobtracker::WM_TRACKER_DEVICE_STATE_CHANGED:
      OnDeviceStateChanged();
      return TRUE;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header == nullptr || header->hwndFrom != m_hTabCtrl) return FALSE;
      // Kept between two messages: at TCN_SELCHANGING the control still reports the old tab, at
      // TCN_SELCHANGE already the new one. Hiding the page that was left needs the index noted in
      // the first.
      static int previousTab = 0;
      if (header->code == TCN_SELCHANGING) {
        previousTab = static_cast<int>(SendMessageW(m_hTabCtrl, TCM_GETCURSEL, 0, 0));
      } else if (header->code == TCN_SELCHANGE) {
        if (TabBase* left = PageAtIndex(previousTab)) left->HideTab();
        SelectTab(static_cast<int>(SendMessageW(m_hTabCtrl, TCM_GETCURSEL, 0, 0)));
      }
      // For TCN_SELCHANGING, FALSE lets the tab change go ahead.
      return FALSE;
    }
    case WM_SIZE:
      // RestoreSavedPosition can cause a WM_SIZE before the pages exist. It is skipped here, and
      // InitializeDialog sizes the tab control itself.
      if (m_bPagesCreated) {
        ResizeTabControl();
        if (TabBase* page = CurrentPage()) page->LayoutControls();
      }
      return FALSE;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize.x = kMinimumWidth;
      limits->ptMinTrackSize.y = kMinimumHeight;
      return FALSE;
    }
    case WM_CLOSE:
      HideAndSavePosition();
      return FALSE;
    case jobtracker::WM_TRACKER_POPUP_DONE:
      // The notice ended and the user did not open the window meanwhile.
      if (!m_bVisible) HideAndSavePosition();
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case kCommandHide:
          HideAndSavePosition();
          return TRUE;
        case kMenuFile:
          ShowFileMenu();
          return FALSE;
        case kMenuPage:
          ShowPageMenu();
          return FALSE;
        case kMenuHelp:
          HandleHelpMenu();
          return FALSE;
        default:
          return FALSE;
      }
    default:
      return FALSE;
  }
}

void TrackerDlg::InitializeDialog() {
  m_hMenuBar = CreateMenu();
  AppendMenuW(m_hMenuBar, MF_STRING, kMenuFile, Text(1413));
  AppendMenuW(m_hMenuBar, MF_STRING, kMenuPage, Text(64));
  AppendMenuW(m_hMenuBar, MF_STRING, kMenuHelp, Text(3072));

  m_hTabCtrl = GetDlgItem(m_hDlg, kTabControlId);
  if (m_hTabCtrl != nullptr) {
    m_pfnTabCtrlProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_hTabCtrl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TrackerDlg::TabCtrlSubclassProc)));
    SendMessageW(m_hTabCtrl, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(this));
  }
  CQString title;
  SetWindowTextW(m_hDlg, BuildWindowTitle(title, m_strPrinterName));
  EnableWindow(m_hDlg, TRUE);
  SetMenu(m_hDlg, m_hMenuBar);
  DrawMenuBar(m_hDlg);

  RestoreSavedPosition();
  ResizeTabControl();
  // Only the shown copy is normalised; m_strDeviceAddress keeps its text. A blank address is
  // copied as it is.
  m_strShownAddress = m_strDeviceAddress.IsBlank() ? m_strDeviceAddress
                                                   : CQString(jobtracker::NormaliseDeviceAddress(m_strDeviceAddress.View()));
  CreatePages();
  // Set last: from here on WM_SIZE lays out the current page and the tab control's procedure
  // passes commands to it.
  m_bPagesCreated = true;
}

void TrackerDlg::RestoreSavedPosition() {
  LONG topLeft = -1;
  LONG bottomRight = -1;
  try {
    topLeft = m_User.GetUserDataLongFromRegistry(kUserKey, u"PosTL", -1, true);
    bottomRight = m_User.GetUserDataLongFromRegistry(kUserKey, u"PosBR", -1, true);
  } catch (const std::exception&) {
    // An unreadable value leaves the window where the dialog template put it, as does a missing
    // one, which reads as -1.
    return;
  }
  std::optional<RECT> saved =
      jobtracker::ReadSavedPosition(topLeft, bottomRight, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  if (!saved) return;
  // SetWindowPos takes a size, not a second corner: corners (100, 50) and (700, 450) give 600 by
  // 400.
  SetWindowPos(m_hDlg, nullptr, saved->left, saved->top, saved->right - saved->left, saved->bottom - saved->top,
               SWP_NOZORDER | SWP_FRAMECHANGED | SWP_NOACTIVATE);
}

void TrackerDlg::CreatePages() {
  // Without a device interface the device counts as one that does not track
  // jobs: the status page alone.
  const bool tracksJobs = m_pDeviceInterface != nullptr && m_pDeviceInterface->DoesPrinterTrackJobs();
  const CQString productCode = m_ProductData.GetPrinterProductUniqueId();
  const std::vector<int> ids = jobtracker::TrackerPageIds(tracksJobs, m_ProductData.GetControllerFamily(true),
                                                          m_ProductData.GetPlatformVersion(), productCode.View());
  FeatureServices* services = DataModelFeatureServices();
  // A device of the old controller family cancels no jobs from here.
  const bool cancelAllowed = m_ProductData.GetControllerFamily(true) != jobtracker::kOldControllerFamily;
  for (int id : ids) {
    std::shared_ptr<TabBase> page;
    if (id == jobtracker::kActiveJobsPageId) {
      page = std::make_shared<JobStatDlg>(m_hTabCtrl, &m_ProductData, m_strPrinterName, services,
                                          m_pDeviceInterface.get(), cancelAllowed, &m_jobs);
    } else if (id == jobtracker::kCompletedJobsPageId) {
      page = std::make_shared<HistoryDlg>(m_hTabCtrl, &m_ProductData, m_strPrinterName, services);
    } else {
      page = std::make_shared<PlaceholderPage>(id, m_hTabCtrl, nullptr, m_strPrinterName);
      page->CreateTabWindows();
    }
    m_mapPagesById[id] = page;
  }
  int index = 0;
  // Tabs follow the order in which this map is walked, not the order of ids. The index stored for
  // a page must equal its tab's position, since PageAtIndex is asked with what the control
  // reports. Both maps share ownership of the page.
  for (const auto& [id, page] : m_mapPagesById) {
    CQString tabTitle = page->GetTabTitle();
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    // The item points into tabTitle, which lives until SendMessageW has returned.
    item.pszText = const_cast<LPWSTR>(tabTitle.GetString());
    item.iImage = -1;
    const LRESULT inserted = SendMessageW(m_hTabCtrl, TCM_INSERTITEMW, static_cast<WPARAM>(index),
                                          reinterpret_cast<LPARAM>(&item));
    Q_ASSERT(inserted != -1, u"TabCtrl_InsertItem() failed to insert Tab");
    m_mapPagesByIndex[index] = page;
    ++index;
  }
}

void TrackerDlg::SelectTab(int index) {
  bool anyItems = false;
  for (const auto& [pageIndex, page] : m_mapPagesByIndex) {
    // With a null menu the call only asks whether the page has items to offer. The second argument
    // tells each page whether it is the selected one, and a single yes enables the page menu.
    if (page->AddMenuItems(nullptr, pageIndex == index)) anyItems = true;
  }
  EnableMenuItem(m_hMenuBar, kMenuPage, MF_BYCOMMAND | (anyItems ? MF_ENABLED : MF_DISABLED | MF_GRAYED));
  DrawMenuBar(m_hDlg);
  if (TabBase* page = PageAtIndex(index)) page->ShowTab();
}

void TrackerDlg::ResizeTabControl() {
  if (m_hTabCtrl == nullptr) return;
  RECT client{};
  GetClientRect(m_hDlg, &client);
  // SWP_NOMOVE makes the two zeros irrelevant, so only the size changes: a client area 600 wide
  // gives a control 602 wide.
  SetWindowPos(m_hTabCtrl, HWND_BOTTOM, 0, 0, client.right - client.left + 2, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOACTIVATE);
}

void TrackerDlg::HideAndSavePosition() {
  RECT rect{};
  if (GetWindowRect(m_hDlg, &rect)) {
    // A failed save is traced and goes no further, so the window still hides or closes.
    try {
      m_User.StoreUserDataLongInRegistry(kUserKey, u"PosTL", false, jobtracker::PackCorner(rect.left, rect.top), true);
      m_User.StoreUserDataLongInRegistry(kUserKey, u"PosBR", false, jobtracker::PackCorner(rect.right, rect.bottom),
                                         true);
    } catch (const std::exception&) {
      Q_TRACE(DebugMessageCategory::INFO, u"The tracker window's position could not be saved");
    }
  }
  // With jobs tracked, no notice up and m_bLaunched false, the window hides. The same state with
  // m_bLaunched true posts the close message instead.
  if (jobtracker::HidesOnClose(!m_jobs.empty(), NoticeIsUp(), m_bLaunched)) {
    m_bVisible = false;
    ShowWindow(m_hDlg, SW_HIDE);
  } else {
    PostMessageW(m_hMainWnd, jobtracker::WM_TRACKER_CLOSE, 0, 0);
  }
}

void TrackerDlg::ShowFileMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, kCommandRefresh, Text(1883));
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, kCommandClose, Text(20));
  const UINT chosen = TrackMenuBarPopup(menu, 0);
  if (chosen == kCommandRefresh && m_pDeviceInterface != nullptr) m_pDeviceInterface->ForcedRefreshDeviceStatus();
  // Takes the same way as WM_CLOSE: kCommandHide leads to HideAndSavePosition, which decides
  // between hiding and ending.
  if (chosen == kCommandClose) SendMessageW(m_hDlg, WM_COMMAND, kCommandHide, 0);
}

void TrackerDlg::ShowPageMenu() {
  HMENU menu = CreatePopupMenu();
  // Without a tab control -1 matches no index, so every page is told it is not the current one.
  const int current = m_hTabCtrl != nullptr ? static_cast<int>(SendMessageW(m_hTabCtrl, TCM_GETCURSEL, 0, 0)) : -1;
  for (const auto& [index, page] : m_mapPagesByIndex) page->AddMenuItems(menu, index == current);
  const UINT chosen = TrackMenuBarPopup(menu, 1);
  // The subclass procedure of the tab control receives this and passes it to the current page's
  // OnCommand. 0 means the menu was dismissed without a choice.
  if (chosen != 0 && m_hTabCtrl != nullptr) SendMessageW(m_hTabCtrl, WM_COMMAND, chosen, 0);
}

UINT TrackerDlg::TrackMenuBarPopup(HMENU menu, int position) {
  RECT item{};
  GetMenuItemRect(m_hDlg, m_hMenuBar, static_cast<UINT>(position), &item);
  RECT window{};
  GetWindowRect(m_hDlg, &window);
  // The item's rectangle supplies only the left edge; the height is added up from the window's
  // top, the caption, the menu bar and an edge.
  const int y = window.top + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENUSIZE) +
                GetSystemMetrics(SM_CYEDGE);
  // A popup menu closes on a click elsewhere only when its owner is the foreground window.
  SetForegroundWindow(m_hDlg);
  // TPM_RETURNCMD makes the call return the chosen identifier, so the callers act on the result
  // themselves.
  const UINT chosen = static_cast<UINT>(TrackPopupMenuEx(menu, TPM_RETURNCMD, item.left, y, m_hDlg, nullptr));
  // The popup belongs to no menu bar, so nothing else frees it. This method takes over the
  // caller's menu, which must not be used afterwards.
  DestroyMenu(menu);
  return chosen;
}
