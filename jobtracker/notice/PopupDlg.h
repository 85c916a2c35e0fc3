// PopupDlg: the fading notice that tells the user how a tracked job ended,
// that it needs attention, or that a device alert concerns it. One object
// per tracker window; each launch fills its record and opens a notice
// window of the record's kind (1 to 4), which then lives by itself: opaque
// for 3000 ms of its fade timer (id 2, 62 ms), then layered and fading by 4
// of 255 per tick until it closes itself; the mouse over it holds it
// opaque, leaving restarts the 3000 ms. It can be dragged (its position is
// stored in "Pos" when its window goes), closed with its close button, and
// its options button shows the user's notice preferences. A click on its
// link line or printer picture opens the tracker window.
//
// Everything a notice window makes (fonts, tooltips, button image lists,
// status picture, background, printer bitmap, device contexts) is freed at
// its WM_DESTROY, so notices leave nothing behind.
#pragma once

#include <vector>

#include "jobtracker/notice/ToolTips.h"
#include "jobtracker/tracking/TrackerNotice.h"
#include "outside/Brannel/User.h"
#include "outside/Gantor/UIImageUtility.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/UiTypes.h"

namespace jobtracker {

// What one notice shows: the tracker's notice record.
using PopupRecord = NoticeRecord;

class PopupDlg : public TrackerNotice {
 public:
  static constexpr UINT_PTR kFadeTimer = 2;
  static constexpr UINT kFadePeriod = 62;
  static constexpr DWORD kOpaqueMilliseconds = 3000;
  static constexpr UINT kCommandNotifyCompleted = 5454;
  static constexpr UINT kCommandNotifyOthers = 5455;
  static constexpr UINT kCommandPlaySound = 5456;
  static constexpr UINT kCommandOpenTracker = 5457;

  PopupDlg();
  ~PopupDlg() override;
  PopupDlg(const PopupDlg&) = delete;
  PopupDlg& operator=(const PopupDlg&) = delete;

  // TrackerNotice: what a launch does with the notice. Active from a
  // launch that opened a window until the next launch, and only while that
  // window is up: a notice that closed itself is not waited for, and does
  // not keep the tracker from ending.
  bool IsActive() const override { return m_bActive && m_hWnd != nullptr; }
  void WaitForEnd(DWORD milliseconds) override;
  // Stops the fade, destroys the window and marks the notice inactive (the
  // launch tells the tracker window itself).
  void CloseShowing() override;
  // Copies the record, marks it filled and the notice active, and creates
  // the window of its kind from the program's templates (nothing for a kind
  // outside 1 to 4).
  void Open(const NoticeRecord& record) override;

  // Closes the notice: the fade timer stops, the window is destroyed, hover
  // is cleared and WM_TRACKER_POPUP_DONE goes to the tracker window.
  void Close();

  static INT_PTR CALLBACK StaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR WndProcHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND Window() const { return m_hWnd; }
  const PopupRecord& Record() const { return m_Record; }
  HANDLE ProgressEvent() const { return m_hProgressEvent; }
  BYTE Alpha() const { return m_byAlpha; }
  DWORD FadeTime() const { return m_dwFadeTime; }
  bool Hovering() const { return m_bHover; }
  bool FadeTimerRuns() const { return m_nFadeTimer != 0; }

 private:
  void OnInitDialog(HWND window);
  void InitializeTexts();
  void ApplyShape(HBITMAP background);
  void PaintBackground(HDC dc);
  void TrackMouseLeave(HWND window);
  void CancelAndTrackLeave(HWND window);
  void SetButtonImage(HWND button, int iconId, HIMAGELIST& list);
  HFONT MakeFont(LONG weight, bool italic, bool underline);
  void OnTimer();
  void OnMouseMove(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void OnMouseLeave();
  void OnButtonDown(LPARAM lParam);
  void OnButtonUp(LPARAM lParam);
  void ShowOptionsMenu();
  bool DrawItem(const DRAWITEMSTRUCT& item);
  void ApplyAlpha(BYTE alpha);
  void StartFadeTimer();
  void KillFadeTimer();
  void SignalProgress();
  void StorePosition();
  // Frees what the window made; at WM_DESTROY and in the destructor.
  void ReleaseWindowResources();
  // The control under the screen point is this one.
  bool PointOn(HWND control, POINT screen) const;
  bool Preference(const WCHAR* name) const;

  bool m_bActive = false;
  HANDLE m_hProgressEvent = nullptr;
  HWND m_hWnd = nullptr;
  HWND m_hOptionsButton = nullptr;
  HWND m_hCloseButton = nullptr;
  HWND m_hLink = nullptr;
  HWND m_hPrinterPicture = nullptr;
  HIMAGELIST m_hCloseImages = nullptr;
  HIMAGELIST m_hOptionsImages = nullptr;
  HRGN m_hRegion = nullptr;  // given to the window, which owns it from then on
  HDC m_hWindowDC = nullptr;
  HDC m_hMemoryDC = nullptr;
  HGDIOBJ m_hMemoryDCBitmap = nullptr;  // what the memory context held first
  HBITMAP m_hBackground = nullptr;
  BITMAP m_BackgroundInfo{};
  HBITMAP m_hPrinterBitmap = nullptr;
  PopupRecord m_Record;
  POINT m_DragPoint{};
  TRACKMOUSEEVENT m_TrackMouse{};
  bool m_bDragging = false;
  bool m_bOpaqueShown = false;
  bool m_bClosePressed = false;
  bool m_bHover = false;
  bool m_bHandCursor = false;
  bool m_bLinkPressed = false;
  bool m_bPicturePressed = false;
  BYTE m_byAlpha = 255;
  DWORD m_dwFadeTime = 0;
  UINT_PTR m_nFadeTimer = 0;
  User m_User;
  UIImageUtility m_ImageUtility;
  IPicture* m_pStatusPicture = nullptr;
  ToolTips* m_pToolTips = nullptr;
  std::vector<HFONT> m_Fonts;
};

}  // namespace jobtracker
