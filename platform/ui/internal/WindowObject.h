// The window object behind an HWND, its class, and the table that hands out
// window handles. Handles are never reused: a destroyed window's handle stays
// unknown for the rest of the process, so a stale HWND is refused with
// ERROR_INVALID_WINDOW_HANDLE instead of reaching another window.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/UiTypes.h"

namespace platform::ui {

struct Surface;

struct WindowClass {
  std::u16string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC procedure = nullptr;
  int classExtraBytes = 0;
  int windowExtraBytes = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON smallIcon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  std::u16string menuName;
  bool system = false;  // a class of the layer itself (controls, dialogs)
};

// State a control keeps for itself (list items, edit text, ...).
struct ControlState {
  virtual ~ControlState() = default;
};

struct DialogState;

// Compares window property names without regard to case, as atoms do.
struct NoCaseLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const;
};

struct Window {
  // handle and threadId are set before the window enters the table and never
  // change, so they are read without the lock (the owner-thread check of
  // every message is a compare).
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  DWORD threadId = 0;
  // Read by every message without the lock; written under it.
  std::atomic<WNDPROC> procedure{nullptr};
  HWND parent = nullptr;  // child windows only
  HWND owner = nullptr;   // top-level windows only
  DWORD style = 0;
  DWORD exStyle = 0;
  UINT_PTR id = 0;
  HINSTANCE instance = nullptr;
  bool messageOnly = false;
  std::u16string text;
  // Window rectangle: in the parent's client coordinates for a child, in
  // screen coordinates for a top-level window.
  RECT rect{};
  LONG_PTR userData = 0;
  std::vector<BYTE> extraBytes;
  std::map<std::u16string, HANDLE, NoCaseLess> properties;
  std::vector<HWND> children;  // z-order, topmost first
  HMENU menu = nullptr;        // menu bar of a top-level window
  HICON smallIcon = nullptr;
  HICON bigIcon = nullptr;
  bool destroying = false;
  std::atomic<bool> destroyed{false};  // read by every message without the lock
  std::atomic<bool> inTable{false};    // from InsertWindowObject until RemoveWindowObject
  bool redrawEnabled = true;
  // Painting: the part of the client area that needs WM_PAINT.
  bool needsPaint = false;
  bool needsErase = false;
  RECT updateRect{};
  bool trackLeave = false;  // TrackMouseEvent(TME_LEAVE) pending
  // Shape (SetWindowRgn, window coordinates; owned) and the layered
  // attributes, set while WS_EX_LAYERED is in the extended style.
  HRGN region = nullptr;
  bool layeredSet = false;
  BYTE layeredAlpha = 255;
  COLORREF layeredKey = 0;
  DWORD layeredFlags = 0;
  // Top-level windows keep the pixels of themselves and their children.
  std::shared_ptr<Surface> surface;
  // Made and used only by the control's own procedure, on the window's
  // thread, so it is touched without the lock.
  std::unique_ptr<ControlState> control;
  std::unique_ptr<DialogState> dialog;
};

// The one table of windows; every access to window fields happens under
// WindowLock(), never while a window procedure runs, except for the fields
// marked above as read without it.
std::recursive_mutex& WindowLock();

// The window behind a handle, or null with ERROR_INVALID_WINDOW_HANDLE set.
// Each thread remembers the windows it found last, so looking one of them up
// again takes no lock; it answers what the table does: a window that has
// left the table is not found again.
std::shared_ptr<Window> FindWindowObject(HWND window);
// Same, without touching the last error (for internal probes).
std::shared_ptr<Window> PeekWindowObject(HWND window);

HWND InsertWindowObject(const std::shared_ptr<Window>& window);
void RemoveWindowObject(HWND window);

// Every live window, in creation order.
std::vector<std::shared_ptr<Window>> AllWindowObjects();

// Class lookup: the instance's own classes first, then the layer's global
// ones. Names compare without regard to case.
std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance);
// Registers a class of the layer (done once per process, on first use).
void RegisterSystemClass(const WindowClass& windowClass);
ATOM AddWindowClass(const std::shared_ptr<WindowClass>& windowClass);
bool RemoveWindowClass(LPCWSTR name, HINSTANCE instance);
void EnsureSystemClasses();

// Helpers over the window tree.
bool IsTopLevel(const Window& window);
HWND TopLevelOf(HWND window);
std::u16string ClassNameOf(HWND window);
bool IsClass(HWND window, std::u16string_view name);

std::u16string TextFromParameter(LPCWSTR text);
bool EqualNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace platform::ui
