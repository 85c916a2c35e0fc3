// The window object behind an HWND, its class, and the table that hands out
// window handles. Handles are never reused: a destroyed window's handle stays
// unknown for the rest of the process, so a stale HWND is refused with
// ERROR_INVALID_WINDOW_HANDLE instead of reaching another window.
#pragma once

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
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> windowClass;
  DWORD threadId = 0;
  WNDPROC procedure = nullptr;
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
  bool destroyed = false;
  bool redrawEnabled = true;
  // Painting: the part of the client area that needs WM_PAINT.
  bool needsPaint = false;
  bool needsErase = false;
  RECT updateRect{};
  bool trackLeave = false;  // TrackMouseEvent(TME_LEAVE) pending
  // Top-level windows keep the pixels of themselves and their children.
  std::shared_ptr<Surface> surface;
  std::unique_ptr<ControlState> control;
  std::unique_ptr<DialogState> dialog;
};

// The one table of windows; every access to window fields happens under
// WindowLock(), never while a window procedure runs.
std::recursive_mutex& WindowLock();

// The window behind a handle, or null with ERROR_INVALID_WINDOW_HANDLE set.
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
