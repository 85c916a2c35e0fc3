/*
 * Shows a job notice as a shaped topmost window that stays opaque for a time, then fades step by
 * step and closes. Open copies the record and creates the dialog, whose window procedure finds the
 * object again and passes messages on. One timer drives the fade; a mouse move over the notice
 * stops it and leaving starts it again. Window resources are gained in WM_INITDIALOG and given
 * back in WM_DESTROY, so one object can show notice after notice. Menu choices and the window's
 * last place go to the registry.
 */
#include "jobtracker/notice/PopupDlg.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "jobtracker/notice/NoticeResources.h"
#include "jobtracker/notice/NoticeShape.h"
#include "jobtracker/startup/Master.h"
#include "jobtracker/startup/TrackerMessages.h"
#include "jobtracker/tracker/TrackerDlg.h"
#include "jobtracker/tracking/NoticePreferences.h"
#include "outside/Brannel/QelvoAssert.h"
#include "outside/Brannel/QelvoTrace.h"
#include "outside/Brannel/TextResourceLoader.h"
#include "platform/Events.h"
#include "platform/HandleTable.h"
#include "platform/MulDiv.h"
#include "platform/Waits.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Drawing.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Input.h"
#include "platform/ui/LayeredWindows.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Rectangles.h"
#include "platform/ui/Regions.h"
#include "platform/ui/Resources.h"
#include "platform/ui/Sound.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/controls/Button.h"

namespace jobtracker {
namespace {

// From 255 in steps of 4 the alpha comes down to 7 and then 3. The tick that finds 3, below
// kLastAlpha, ends the notice, so the BYTE subtraction does not pass below 0.
constexpr BYTE kFadeStep = 4;
constexpr BYTE kLastAlpha = 5;
constexpr int kButtonSize = 15;
constexpr int kPictureSize = 48;
// Counts the closing NUL, so a menu text holds at most 129 units.
constexpr int kMenuTextLength = 130;
constexpr COLORREF kLinkColour = RGB(0, 0, 255);

constexpr UINT kTextOptionsTip = 3694;
constexpr UINT kTextCloseTip = 2995;
constexpr UINT kTextOtherJobLink = 1301;
constexpr UINT kTextNotifyCompleted = 3475;
constexpr UINT kTextNotifyOthers = 2180;
constexpr UINT kTextPlaySound = 1809;
constexpr UINT kTextOpenTracker = 4424;

CQString Text(UINT id) { return TextResourceLoader::LoadStringW(id); }

// The link line's background brush, made once for the process.
HBRUSH LinkBackgroundBrush() {
  // The system paints with this brush after the colour message has been answered, so it must not
  // be deleted per message.
  static HBRUSH brush = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  return brush;
}

}  // namespace

// The event resets itself and starts unset: a signal frees one waiter, and one given while nobody
// waits is kept for the next wait. Several such signals count as one.
PopupDlg::PopupDlg() : m_hProgressEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
  m_TrackMouse.cbSize = sizeof(m_TrackMouse);
}

// Destroying the window sends WM_DESTROY, which stores the position and frees the resources. The
// second release then finds only nulls; it matters when there was no window to destroy. The event
// is closed last.
PopupDlg::~PopupDlg() {
  if (m_hWnd != nullptr && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  ReleaseWindowResources();
  if (m_hProgressEvent != nullptr) CloseHandle(m_hProgressEvent);
}

// Ends at the next progress signal or at the timeout and does not tell which. Fade steps signal
// too, so a return does not mean that the notice is gone.
void PopupDlg::WaitForEnd(DWORD milliseconds) { WaitForSingleObject(m_hProgressEvent, milliseconds); }

// Unlike Close, this posts no WM_TRACKER_POPUP_DONE and marks the notice inactive itself. The
// timer is stopped first, while the window handle is still there to name it.
void PopupDlg::CloseShowing() {
  KillFadeTimer();
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  m_bHover = false;
  m_bActive = false;
}

void PopupDlg::Open(const NoticeRecord& record) {
  m_Record = record;
  m_Record.filled = true;
  const NoticeKindResources* resources = NoticeResourcesOfKind(m_Record.kind);
  // A kind outside 1 to 4 opens no window and leaves the active flag as it was, though the record
  // has already been replaced.
  if (resources == nullptr) return;
  Q_TRACE(DebugMessageCategory::INFO, u"Notice of kind %d opened", m_Record.kind);
  m_bActive = true;
  // WM_INITDIALOG runs inside this call, and OnInitDialog takes the window handle there, so the
  // result is not needed. The object's address travels as the last parameter.
  CreateDialogParamW(g_hInstance, MAKEINTRESOURCEW(resources->dialogTemplate), nullptr, &PopupDlg::StaticWndProc,
                     reinterpret_cast<LPARAM>(this));
}

// The handle is cleared only after DestroyWindow, because StorePosition and the release of the
// window's DC need it during WM_DESTROY. The tracker is told by a posted message, so it reacts
// after this call and not within it. The active flag is not touched here.
void PopupDlg::Close() {
  KillFadeTimer();
  if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  m_hWnd = nullptr;
  m_bHover = false;
  PostMessageW(g_hTrackerWnd, WM_TRACKER_POPUP_DONE, 0, 0);
}

INT_PTR CALLBACK PopupDlg::StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is the object's address. Messages that arrive before WM_INITDIALOG find
  // no object and get the answer 0.
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, GWLP_USERDATA, lParam);
  auto* notice = reinterpret_cast<PopupDlg*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (notice == nullptr) return 0;
  return notice->WndProcHandler(window, message, wParam, lParam);
}

INT_PTR PopupDlg::WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      OnInitDialog(window);
      return TRUE;
    case WM_TIMER:
      if (wParam == kFadeTimer) OnTimer();
      return 0;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      OnMouseMove(window, message, wParam, lParam);
      return 0;
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      OnButtonDown(lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      OnButtonUp(lParam);
      return 0;
    case WM_COMMAND:
      // The close button's command also wakes a waiter, so the caller of WaitForEnd need not sit
      // out its timeout.
      if (LOWORD(wParam) == kNoticeControlClose) {
        SignalProgress();
        Close();
        return TRUE;
      }
      if (LOWORD(wParam) == kNoticeControlOptions) ShowOptionsMenu();
      return 0;
    case WM_ERASEBKGND:
      PaintBackground(reinterpret_cast<HDC>(wParam));
      // TRUE says that the background is done; otherwise the dialog would fill its own colour over
      // the picture.
      return TRUE;
    case WM_DRAWITEM:
      return DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      // Only the link gets colours here. The null test covers template 570, which has no link
      // control.
      if (reinterpret_cast<HWND>(lParam) != m_hLink || m_hLink == nullptr) return 0;
      SetTextColor(reinterpret_cast<HDC>(wParam), kLinkColour);
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(LinkBackgroundBrush());
    case WM_NOTIFY:
      if (m_pToolTips != nullptr) m_pToolTips->OnNotify(window, message, wParam, reinterpret_cast<NMHDR*>(lParam));
      return 0;
    case WM_CLOSE:
      Close();
      SignalProgress();
      return TRUE;
    case WM_DESTROY:
      // Comes first, while the window still has its place on the screen.
      StorePosition();
      ReleaseWindowResources();
      return 0;
    default:
      return 0;
  }
}

void PopupDlg::OnInitDialog(HWND window) {
  m_hWnd = window;
  m_hOptionsButton = GetDlgItem(window, kNoticeControlOptions);
  m_hCloseButton = GetDlgItem(window, kNoticeControlClose);
  m_pToolTips = new ToolTips();
  m_pToolTips->CreateWithClasses(window, nullptr, ICC_TREEVIEW_CLASSES);
  m_hLink = GetDlgItem(window, kNoticeControlLink);
  m_hPrinterPicture = GetDlgItem(window, kNoticeControlPrinterPicture);
  m_bOpaqueShown = false;

  if (const NoticeKindResources* resources = NoticeResourcesOfKind(m_Record.kind)) {
    m_hBackground = LoadBitmapW(g_hInstance, MAKEINTRESOURCEW(resources->background));
    const std::vector<BYTE> data =
        m_ImageUtility.QLoadPictureFromResInt(g_hInstance, UIImageUtility::kImageGif, resources->statusPicture);
    m_pStatusPicture = m_ImageUtility.QLoadPicture(data, TRUE);
    if (m_hBackground != nullptr) ApplyShape(m_hBackground);
  }
  if (!m_Record.picturePath.IsEmpty()) {
    m_hPrinterBitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, m_Record.picturePath.GetString(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  }

  // Read after ApplyShape, which sizes the window to the background picture; measured earlier, the
  // controls would be placed for the template's size.
  RECT client{};
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  // In a client area 300 wide the options button lies at 252 and the close button at 267, just
  // touching since each is 15 wide.
  MoveWindow(m_hOptionsButton, width - 48, 18, kButtonSize, kButtonSize, TRUE);
  MoveWindow(m_hCloseButton, width - 33, 18, kButtonSize, kButtonSize, TRUE);
  // A height of 110 gives 4 + 36 = 40. A height of 90 gives -6 + 36 = 30, which is raised to 35 to
  // keep the picture below the buttons, whose lower edge is at 33.
  int pictureTop = (height - 102) / 2 + 36;
  if (pictureTop < 35) pictureTop = 35;
  MoveWindow(m_hPrinterPicture, width - 68, pictureTop, kPictureSize, kPictureSize, TRUE);

  InitializeTexts();
  m_pToolTips->AddTool(window, m_hOptionsButton, Text(kTextOptionsTip));
  m_pToolTips->AddTool(window, m_hCloseButton, Text(kTextCloseTip));
  SetButtonImage(m_hCloseButton, kNoticeIconClose, m_hCloseImages);
  SetButtonImage(m_hOptionsButton, kNoticeIconOptions, m_hOptionsImages);

  // The notice starts as an ordinary opaque window; OnTimer adds the layered style once the opaque
  // time is over.
  SetWindowLongW(window, GWL_EXSTYLE, GetWindowLongW(window, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  ShowWindow(window, SW_SHOW);
  StartFadeTimer();
  // Flags of 0 ask for synchronous play, so this comes last, when the notice is already visible
  // and its timer set.
  if (m_Record.playSound) PlaySoundW(u"SystemExclamation", nullptr, 0);
}

// The button only refers to the image list, so the list is kept in the caller's member and
// destroyed in ReleaseWindowResources. On failure the member is null again and the button stays
// without a picture. The icon is loaded shared and is not destroyed here.
void PopupDlg::SetButtonImage(HWND button, int iconId, HIMAGELIST& list) {
  list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0);
  if (list == nullptr) return;
  HICON icon = static_cast<HICON>(LoadImageW(g_hInstance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, 16, 16, LR_SHARED));
  if (icon == nullptr || ImageList_AddIcon(list, icon) < 0) {
    ImageList_Destroy(list);
    list = nullptr;
    return;
  }
  BUTTON_IMAGELIST images{list, RECT{3, 3, 3, 3}, BUTTON_IMAGELIST_ALIGN_CENTER};
  SendMessageW(button, BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
}

HFONT PopupDlg::MakeFont(LONG weight, bool italic, bool underline) {
  LOGFONTW font{};
  HGDIOBJ dialogFont = reinterpret_cast<HGDIOBJ>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0));
  if (dialogFont == nullptr || GetObjectW(dialogFont, sizeof(font), &font) == 0) {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
  }
  HDC dc = GetDC(m_hWnd);
  // A negative height asks for character height instead of cell height. For 8 points at 96 dpi it
  // is 8 * 96 / 72, rounded to 11, so -11.
  font.lfHeight = -MulDiv(8, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(m_hWnd, dc);
  font.lfWeight = weight;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  HFONT made = CreateFontIndirectW(&font);
  // Controls do not own the fonts they are given, so each is noted here and deleted with the
  // window's other resources.
  if (made != nullptr) m_Fonts.push_back(made);
  return made;
}

void PopupDlg::InitializeTexts() {
  auto setLine = [&](int id, const CQString& text, HFONT font) {
    HWND line = GetDlgItem(m_hWnd, id);
    // Skips a line that the kind's template leaves out.
    if (line == nullptr) return;
    SetWindowTextW(line, text.GetString());
    if (font != nullptr) SendMessageW(line, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  };
  setLine(kNoticeControlMessage, m_Record.message, MakeFont(FW_BOLD, false, false));
  setLine(kNoticeControlJobName, m_Record.jobName, MakeFont(FW_NORMAL, true, false));
  setLine(kNoticeControlPrinterLabel, m_Record.printerLabel, MakeFont(FW_NORMAL, true, false));
  // Kinds 2 and 4 are the ones whose templates, 571 and 587, have the fifth line. For kind 4 a
  // blank link text is replaced in the record itself, so the record keeps the default from then
  // on.
  if (m_Record.kind == 2 || m_Record.kind == 4) {
    if (m_Record.kind == 4 && m_Record.sixthText.IsBlank()) m_Record.sixthText = Text(kTextOtherJobLink);
    setLine(kNoticeControlFifthText, m_Record.fifthText, nullptr);
  }
  if (m_Record.kind >= 2 && m_Record.kind <= 4) {
    setLine(kNoticeControlLink, m_Record.sixthText, MakeFont(FW_NORMAL, false, true));
  }
}

// The background stays selected in a memory DC for the window's whole life, since PaintBackground
// copies from it at each erase. If no region can be made or set, the DC remains and the notice
// keeps the size and place its template gave it.
void PopupDlg::ApplyShape(HBITMAP background) {
  m_hWindowDC = GetDC(m_hWnd);
  m_hMemoryDC = CreateCompatibleDC(m_hWindowDC);
  GetObjectW(background, sizeof(m_BackgroundInfo), &m_BackgroundInfo);
  // The DC's first bitmap is kept, to be put back before the DC is deleted.
  m_hMemoryDCBitmap = SelectObject(m_hMemoryDC, background);
  const int width = m_BackgroundInfo.bmWidth;
  const int height = m_BackgroundInfo.bmHeight;
  HRGN region = RegionOutsideColour(m_hMemoryDC, width, height, kNoticeOutsideColour);
  if (region == nullptr) return;
  // Once this succeeds the system owns the region, so only a failed call may delete it. The member
  // set below is no more than a note of the handle.
  if (SetWindowRgn(m_hWnd, region, TRUE) == 0) {
    DeleteObject(region);
    return;
  }
  m_hRegion = region;
  const POINT place = NoticePosition(m_Record.x, m_Record.y, width, height);
  SetWindowPos(m_hWnd, HWND_TOPMOST, place.x, place.y, width, height, 0);
  BitBlt(m_hWindowDC, 0, 0, width, height, m_hMemoryDC, 0, 0, SRCCOPY);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void PopupDlg::PaintBackground(HDC dc) {
  // Painting the background asks for no further redraw: here it is part of
  // the redraw that asked for it.
  if (dc == nullptr || m_hMemoryDC == nullptr) return;
  BitBlt(dc, 0, 0, m_BackgroundInfo.bmWidth, m_BackgroundInfo.bmHeight, m_hMemoryDC, 0, 0, SRCCOPY);
}

// A leave request is used up when its message arrives, so it has to be made again each time.
// Windows other than the notice and its two buttons are passed over.
void PopupDlg::TrackMouseLeave(HWND window) {
  if (window != m_hWnd && window != m_hCloseButton && window != m_hOptionsButton) return;
  m_TrackMouse.cbSize = sizeof(m_TrackMouse);
  m_TrackMouse.dwFlags = TME_LEAVE;
  m_TrackMouse.hwndTrack = window;
  m_TrackMouse.dwHoverTime = HOVER_DEFAULT;
  TrackMouseEvent(&m_TrackMouse);
}

// Withdraws the request for the window tracked so far before asking for the new one; with no
// window tracked yet there is nothing to withdraw.
void PopupDlg::CancelAndTrackLeave(HWND window) {
  m_TrackMouse.dwFlags = TME_CANCEL | TME_LEAVE;
  m_TrackMouse.dwHoverTime = HOVER_DEFAULT;
  if (m_TrackMouse.hwndTrack != nullptr) TrackMouseEvent(&m_TrackMouse);
  TrackMouseLeave(window);
}

// Time is counted in timer periods, not read from a clock. Up to kOpaqueMilliseconds a tick only
// counts; the next one makes the window layered at full alpha, later ones lower the alpha, and the
// last closes the notice.
void PopupDlg::OnTimer() {
  m_dwFadeTime += kFadePeriod;
  if (m_dwFadeTime <= kOpaqueMilliseconds) return;
  if (m_byAlpha < kLastAlpha) {
    Q_TRACE(DebugMessageCategory::INFO, u"Notice faded out");
    KillFadeTimer();
    Close();
    // The object may show another notice, so the count and the alpha go back to their starting
    // values.
    m_dwFadeTime = 0;
    m_byAlpha = 255;
    SignalProgress();
    return;
  }
  // The layered style has to be on before an alpha can be applied. While the mouse hovers, this
  // branch also holds the notice at 255.
  if (!m_bOpaqueShown || m_bHover) {
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) | static_cast<LONG>(WS_EX_LAYERED));
    ApplyAlpha(255);
    ShowWindow(m_hWnd, SW_SHOW);
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    m_bOpaqueShown = true;
    SignalProgress();
    return;
  }
  ApplyAlpha(static_cast<BYTE>(m_byAlpha - kFadeStep));
  SignalProgress();
}

void PopupDlg::ApplyAlpha(BYTE alpha) {
  m_byAlpha = alpha;
  SetLayeredWindowAttributes(m_hWnd, 0, alpha, LWA_ALPHA);
}

void PopupDlg::OnMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pToolTips != nullptr) m_pToolTips->RelayEvent(window, message, wParam, lParam);
  // A running timer means that this is the first move since the fade was started. The notice
  // becomes fully opaque again, and because the count goes to 0, the whole opaque time runs anew
  // after the mouse leaves.
  if (m_nFadeTimer != 0) {
    KillFadeTimer();
    SignalProgress();
    SetWindowLongW(m_hWnd, GWL_EXSTYLE, GetWindowLongW(m_hWnd, GWL_EXSTYLE) & ~static_cast<LONG>(WS_EX_LAYERED));
    // A window that stops being layered has to be painted afresh, with its frame and children.
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_FRAME);
    m_bOpaqueShown = false;
    m_byAlpha = 255;
    m_dwFadeTime = 0;
    CancelAndTrackLeave(window);
  }
  if (window != m_TrackMouse.hwndTrack) CancelAndTrackLeave(window);
  m_bHover = true;

  POINT cursor{};
  RECT client{};
  GetClientRect(m_hWnd, &client);
  const POINT inMessage{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // The message's position is used only for a client move over the notice itself, where it is
  // relative to the notice. Otherwise lParam may be relative to another origin, so the system is
  // asked for the screen position.
  if (message == WM_MOUSEMOVE && window == m_hWnd && PtInRect(&client, inMessage)) {
    cursor = inMessage;
    ClientToScreen(m_hWnd, &cursor);
  } else {
    GetCursorPos(&cursor);
  }
  if (m_bDragging) {
    RECT rect{};
    GetWindowRect(m_hWnd, &rect);
    // Moves the window by the distance since the last move: with the drag point at 500, 300 and
    // the cursor at 507, 296, a window at 100, 50 goes to 107, 46. The drag point then follows the
    // cursor, so no distance is added twice.
    SetWindowPos(m_hWnd, nullptr, rect.left + cursor.x - m_DragPoint.x, rect.top + cursor.y - m_DragPoint.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_DragPoint = cursor;
  }
  if (PointOn(m_hLink, cursor) || PointOn(m_hPrinterPicture, cursor)) {
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    m_bHandCursor = true;
  } else if (m_hLink != nullptr || m_hPrinterPicture != nullptr) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    m_bHandCursor = false;
  }
}

void PopupDlg::OnMouseLeave() {
  POINT cursor{};
  GetCursorPos(&cursor);
  RECT inner{};
  GetWindowRect(m_hWnd, &inner);
  // Passing onto a child control also counts as leaving. A cursor still at least about two pixels
  // inside the edge is therefore taken as staying: tracking moves to the window under it and the
  // fade is not started.
  InflateRect(&inner, -2, -2);
  if (PtInRect(&inner, cursor)) {
    m_TrackMouse.dwFlags = TME_CANCEL | TME_LEAVE;
    m_TrackMouse.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&m_TrackMouse);
    TrackMouseLeave(WindowFromPoint(cursor));
    return;
  }
  m_bHover = false;
  if (m_bHandCursor) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    m_bHandCursor = false;
  }
  StartFadeTimer();
}

void PopupDlg::OnButtonDown(LPARAM lParam) {
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  RECT client{};
  GetClientRect(m_hWnd, &client);
  if (!PtInRect(&client, point)) return;
  // A press starts as a drag, with the mouse captured so that moves beyond the window still
  // arrive. If it fell on the close button, the link or the printer picture, the drag is called
  // off and only the pressed flag is left for OnButtonUp.
  m_bDragging = true;
  SetCapture(m_hWnd);
  ClientToScreen(m_hWnd, &point);
  m_DragPoint = point;
  bool* pressed = nullptr;
  if (PointOn(m_hCloseButton, point)) pressed = &m_bClosePressed;
  if (PointOn(m_hLink, point)) pressed = &m_bLinkPressed;
  if (PointOn(m_hPrinterPicture, point)) pressed = &m_bPicturePressed;
  if (pressed == nullptr) return;
  m_bDragging = false;
  ReleaseCapture();
  *pressed = true;
}

void PopupDlg::OnButtonUp(LPARAM lParam) {
  if (m_bDragging) {
    m_bDragging = false;
    ReleaseCapture();
  }
  // The signed macros matter: a captured mouse can be released left of or above the window, at
  // negative coordinates.
  POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(m_hWnd, &point);
  // The launch is sent, not posted, so the main window has dealt with it before the notice is
  // destroyed.
  auto launch = [&](WPARAM mode) {
    SendMessageW(g_hMainWnd, WM_TRACKER_LAUNCH, mode, 0);
    Close();
  };
  // A click counts only when the button is released over the control it was pressed on; released
  // elsewhere, it just clears the flag.
  if (m_bClosePressed) {
    m_bClosePressed = false;
    if (PointOn(m_hCloseButton, point)) Close();
  } else if (m_bLinkPressed) {
    m_bLinkPressed = false;
    // For kind 2 the link launches with mode 5 and the picture below with mode 1; for other kinds
    // both send 0.
    if (PointOn(m_hLink, point)) launch(m_Record.kind == 2 ? 5 : 0);
  } else if (m_bPicturePressed) {
    m_bPicturePressed = false;
    if (PointOn(m_hPrinterPicture, point)) launch(m_Record.kind == 2 ? 1 : 0);
  }
}

void PopupDlg::ShowOptionsMenu() {
  // Read anew at each opening. The check marks and the values stored later come from the same
  // readings, so a choice always inverts what the menu showed.
  const bool playSound = Preference(kPlaySound);
  const bool notifyCompleted = Preference(kNotifyOnCompletedJobs);
  const bool notifyOthers = Preference(kNotifyOnOtherJobs);
  struct Item {
    UINT command;  // 0: a separator
    UINT text;
    UINT state;
  };
  const Item items[] = {
      {kCommandNotifyCompleted, kTextNotifyCompleted, notifyCompleted ? MFS_CHECKED : 0u},
      {kCommandNotifyOthers, kTextNotifyOthers, notifyOthers ? MFS_CHECKED : 0u},
      {0, 0, 0},
      {kCommandPlaySound, kTextPlaySound, playSound ? MFS_CHECKED : 0u},
      {0, 0, 0},
      {kCommandOpenTracker, kTextOpenTracker, MFS_DEFAULT},
  };
  HMENU menu = CreatePopupMenu();
  UINT position = 0;
  for (const Item& item : items) {
    WCHAR buffer[kMenuTextLength] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    if (item.command == 0) {
      info.fMask = MIIM_FTYPE;
      info.fType = MFT_SEPARATOR;
    } else {
      const CQString text = Text(item.text);
      const std::u16string_view view = text.View();
      // The last place of the zeroed buffer is left alone, so a cut text still ends in NUL.
      const std::size_t length = std::min<std::size_t>(view.size(), kMenuTextLength - 1);
      std::copy_n(view.begin(), length, buffer);
      info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STATE | MIIM_STRING;
      info.fType = MFT_STRING;
      info.fState = item.state;
      info.wID = item.command;
      info.dwTypeData = buffer;
      info.cch = static_cast<UINT>(length);
    }
    if (!InsertMenuItemW(menu, position, TRUE, &info)) (void)Q_ASSERT(0, u"InsertMenuItem Failed");
    ++position;
  }
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without the foreground, the menu would not close when the user clicks outside it. The empty
  // message posted at the end belongs to the same arrangement and makes the window's thread switch
  // tasks again.
  SetForegroundWindow(m_hWnd);
  // TPM_RETURNCMD gives the command as the result instead of sending WM_COMMAND. Leaving the menu
  // without a choice gives 0, which falls to the default case.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, cursor.x, cursor.y, m_hWnd, nullptr));
  auto store = [&](const WCHAR* name, bool value) {
    try {
      m_User.StoreUserDataBooleanInRegistry(kTrackerUserKey, name, false, value, false);
    } catch (const std::exception&) {
      // Failures to store a preference are not reported.
    }
  };
  switch (chosen) {
    case kCommandNotifyCompleted:
      store(kNotifyOnCompletedJobs, !notifyCompleted);
      break;
    case kCommandNotifyOthers:
      store(kNotifyOnOtherJobs, !notifyOthers);
      break;
    case kCommandPlaySound:
      store(kPlaySound, !playSound);
      break;
    case kCommandOpenTracker:
      SendMessageW(g_hMainWnd, WM_TRACKER_LAUNCH, 0, 0);
      break;
    default:
      break;
  }
  DestroyMenu(menu);
  PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

bool PopupDlg::DrawItem(const DRAWITEMSTRUCT& item) {
  const int id = static_cast<int>(item.CtlID);
  // Relies on the five text lines having consecutive numbers, 5095 to 5099; a renumbered line
  // would drop out of the drawing.
  if (id >= kNoticeControlMessage && id <= kNoticeControlLink) {
    WCHAR text[512] = {};
    GetWindowTextW(item.hwndItem, text, 512);
    RECT rect = item.rcItem;
    const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
    COLORREF oldColour = GetTextColor(item.hDC);
    if (oldColour == RGB(255, 255, 255)) SetTextColor(item.hDC, RGB(0, 0, 0));
    if (id == kNoticeControlLink) SetTextColor(item.hDC, kLinkColour);
    // Only the kind 4 message has room for more than one line, so it alone is wrapped; the other
    // texts are kept to one line.
    const UINT format = id == kNoticeControlMessage && m_Record.kind == 4
                            ? DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_END_ELLIPSIS
                            : DT_NOPREFIX | DT_END_ELLIPSIS | DT_SINGLELINE;
    DrawTextW(item.hDC, text, -1, &rect, format);
    // The DC belongs to the sender of the message, so its colour and mode are put back as they
    // were.
    SetTextColor(item.hDC, oldColour);
    SetBkMode(item.hDC, oldMode);
    return true;
  }
  if (id == kNoticeControlStatusPicture) {
    m_ImageUtility.QDrawPicture(item.hDC, 0, 0, m_pStatusPicture, TRUE);
    return true;
  }
  if (id == kNoticeControlPrinterPicture && m_hPrinterBitmap != nullptr) {
    m_ImageUtility.TransBlt(m_hPrinterBitmap, item.hDC, item.rcItem.left, item.rcItem.top, kPictureSize,
                            kPictureSize);
  }
  return false;
}

// Sets no count back: the fade time goes on from its last value, which OnMouseMove or the end of
// the fade has reset. The stored result also serves as the sign that a timer runs.
void PopupDlg::StartFadeTimer() { m_nFadeTimer = SetTimer(m_hWnd, kFadeTimer, kFadePeriod, nullptr); }

// Does nothing without a running timer, so closing paths can call it again after OnTimer already
// has.
void PopupDlg::KillFadeTimer() {
  if (m_nFadeTimer == 0) return;
  if (m_hWnd != nullptr) KillTimer(m_hWnd, kFadeTimer);
  m_nFadeTimer = 0;
}

void PopupDlg::SignalProgress() {
  if (m_hProgressEvent != nullptr) SetEvent(m_hProgressEvent);
}

void PopupDlg::StorePosition() {
  RECT rect{};
  if (m_hWnd == nullptr || !GetWindowRect(m_hWnd, &rect)) return;
  // x goes into the low word and y into the high one: 300, 200 becomes 200 * 65536 + 300 =
  // 13107500. A negative coordinate keeps just its low 16 bits, so a reader has to extend the
  // sign.
  const auto packed = static_cast<LONG>(MAKELONG(static_cast<WORD>(rect.left), static_cast<WORD>(rect.top)));
  try {
    m_User.StoreUserDataLongInRegistry(kTrackerUserKey, kNoticePosition, false, packed, false);
  } catch (const std::exception&) {
    // Failures to store the position are not reported.
  }
}

// Each handle is set to null as it is freed, so a second call finds nothing to do. That is needed
// because both WM_DESTROY and the destructor come here.
void PopupDlg::ReleaseWindowResources() {
  delete std::exchange(m_pToolTips, nullptr);
  for (HFONT font : m_Fonts) DeleteObject(font);
  m_Fonts.clear();
  if (m_hCloseImages != nullptr) ImageList_Destroy(std::exchange(m_hCloseImages, nullptr));
  if (m_hOptionsImages != nullptr) ImageList_Destroy(std::exchange(m_hOptionsImages, nullptr));
  if (m_pStatusPicture != nullptr) std::exchange(m_pStatusPicture, nullptr)->Release();
  if (m_hMemoryDC != nullptr) {
    // A bitmap cannot be deleted while it is selected, so the background is taken out of the DC
    // here, before it is deleted below.
    SelectObject(m_hMemoryDC, m_hMemoryDCBitmap);
    DeleteDC(std::exchange(m_hMemoryDC, nullptr));
  }
  m_hMemoryDCBitmap = nullptr;
  if (m_hWindowDC != nullptr) ReleaseDC(m_hWnd, std::exchange(m_hWindowDC, nullptr));
  if (m_hBackground != nullptr) DeleteObject(std::exchange(m_hBackground, nullptr));
  if (m_hPrinterBitmap != nullptr) DeleteObject(std::exchange(m_hPrinterBitmap, nullptr));
  m_hRegion = nullptr;  // the window deletes its shape
  m_BackgroundInfo = BITMAP{};
  m_TrackMouse.hwndTrack = nullptr;
  m_bDragging = m_bClosePressed = m_bLinkPressed = m_bPicturePressed = false;
}

// Both the control's rectangle and the point are in screen coordinates. A control missing from the
// template is never hit, and the right and lower edges count as outside.
bool PopupDlg::PointOn(HWND control, POINT screen) const {
  if (control == nullptr) return false;
  RECT rect{};
  return GetWindowRect(control, &rect) && PtInRect(&rect, screen);
}

bool PopupDlg::Preference(const WCHAR* name) const { return ReadNoticePreference(m_User, name); }

}  // namespace jobtracker
