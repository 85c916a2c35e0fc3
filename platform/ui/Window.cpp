/*
 * Keeps window classes and windows: creation, destruction, attributes, properties and searches.
 * CreateWindowExW builds a record, enters it in the handle table and only then sends the creation
 * messages; DestroyWindow sends its messages in two passes and removes the record at the end.
 * Functions turn a handle into a shared pointer, which keeps the record readable even if a
 * procedure destroys the window meanwhile. Shared state is changed under WindowLock, and messages
 * go out after the lock is released, since a procedure may call back into these functions.
 */
#include "platform/ui/Window.h"

#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/WinError.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Input.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/internal/DialogState.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/MessageDispatch.h"
#include "platform/ui/internal/Painting.h"
#include "platform/ui/internal/WindowEndpoints.h"

using namespace platform::ui;

namespace {

constexpr DWORD ERROR_TLW_WITH_WSCHILD = 1406;
constexpr DWORD ERROR_INVALID_INDEX = 1413;

// A numeric name becomes text: 17 gives "#17". The number 17 and the text "#17" therefore name the
// same property.
std::u16string PropertyKey(LPCWSTR name) {
  if (IS_INTRESOURCE(name)) {
    std::u16string key = u"#";
    for (char c : std::to_string(reinterpret_cast<ULONG_PTR>(name))) key.push_back(static_cast<char16_t>(c));
    return key;
  }
  return std::u16string(name);
}

// The caller holds WindowLock. Appending keeps the children in creation order, so GetWindow with
// GW_CHILD answers the oldest one unless the list is reordered elsewhere.
void LinkChild(const std::shared_ptr<Window>& window) {
  if (auto parent = PeekWindowObject(window->parent)) parent->children.push_back(window->handle);
}

void UnlinkChild(const Window& window) {
  if (auto parent = PeekWindowObject(window.parent)) {
    auto& list = parent->children;
    list.erase(std::remove(list.begin(), list.end(), window.handle), list.end());
  }
}

HWND g_desktop = nullptr;

LRESULT DesktopProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

// WM_DESTROY goes to a window before its children; WM_NCDESTROY to the
// children first. The window leaves the table after its WM_NCDESTROY, so
// IsWindow answers false from then on.
void SendDestroyMessages(const std::shared_ptr<Window>& window) {
  SendIfWindow(window->handle, WM_DESTROY, 0, 0);
  // The list is read after WM_DESTROY, because that handler may add or destroy children. It is
  // copied because the children's own handlers may change it during the loop; those already gone
  // are skipped by the lookup.
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    children = window->children;
  }
  for (HWND child : children) {
    if (auto object = PeekWindowObject(child)) {
      // Set before the child hears of it, so that a DestroyWindow call from its handler returns at
      // once instead of starting a second teardown.
      object->destroying = true;
      SendDestroyMessages(object);
    }
  }
}

// Second pass, children first. For a parent P and child C the whole order is WM_DESTROY to P,
// WM_DESTROY to C, WM_NCDESTROY to C, WM_NCDESTROY to P.
void FinishDestruction(const std::shared_ptr<Window>& window) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    children = window->children;
  }
  for (HWND child : children) {
    if (auto object = PeekWindowObject(child)) FinishDestruction(object);
  }
  CallProcedure(window, WM_NCDESTROY, 0, 0);
  // Cleaned after WM_NCDESTROY, because that handler can still start a timer or take the focus,
  // which would leave the queue with a dead handle. The current queue is the right one, as
  // DestroyWindow turns other threads away.
  auto queue = CurrentQueue();
  RemoveTimersOf(queue, window->handle);
  if (queue->focus == window->handle) queue->focus = nullptr;
  if (queue->active == window->handle) queue->active = nullptr;
  if (queue->capture == window->handle) queue->capture = nullptr;
  HRGN shape = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    // The region is taken out of the record under the lock, so no reader finds a deleted handle
    // there, and is freed once the lock is released.
    shape = std::exchange(window->region, nullptr);
    window->destroyed = true;
    UnlinkChild(*window);
    window->properties.clear();
    window->children.clear();
  }
  if (shape != nullptr) DeleteObject(shape);
  RemoveWindowObject(window->handle);
}

// IsChild does not count the window itself, hence the first comparison.
bool ContainsWindow(HWND ancestor, HWND window) { return window == ancestor || IsChild(ancestor, window); }

}  // namespace

// The values are copied into a new record, and windows share ownership of it. A window therefore
// keeps its class data even after the class is unregistered.
ATOM RegisterClassExW(const WNDCLASSEXW* source) {
  if (source == nullptr || source->lpszClassName == nullptr || source->lpfnWndProc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto windowClass = std::make_shared<WindowClass>();
  windowClass->name = TextFromParameter(source->lpszClassName);
  windowClass->style = source->style;
  windowClass->procedure = source->lpfnWndProc;
  windowClass->classExtraBytes = source->cbClsExtra;
  windowClass->windowExtraBytes = source->cbWndExtra;
  windowClass->instance = source->hInstance;
  windowClass->icon = source->hIcon;
  windowClass->smallIcon = source->hIconSm;
  windowClass->cursor = source->hCursor;
  windowClass->background = source->hbrBackground;
  windowClass->menuName = TextFromParameter(source->lpszMenuName);
  return AddWindowClass(windowClass);
}

// Only the null pointer is checked here; a missing name or procedure is refused by
// RegisterClassExW, which also sets the error code.
ATOM RegisterClassW(const WNDCLASSW* source) {
  if (source == nullptr) return 0;
  WNDCLASSEXW extended{sizeof(WNDCLASSEXW), source->style,        source->lpfnWndProc, source->cbClsExtra,
                       source->cbWndExtra,  source->hInstance,    source->hIcon,       source->hCursor,
                       source->hbrBackground, source->lpszMenuName, source->lpszClassName, nullptr};
  return RegisterClassExW(&extended);
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE instance) {
  return RemoveWindowClass(className, instance) ? TRUE : FALSE;
}

// The menu name is not reported, and lpszClassName is the caller's own pointer, valid only as long
// as the caller keeps it. Success is answered with the class atom rather than TRUE, so compare the
// result with 0.
BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* target) {
  auto windowClass = FindWindowClass(className, instance);
  if (!windowClass || target == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  target->style = windowClass->style;
  target->lpfnWndProc = windowClass->procedure;
  target->cbClsExtra = windowClass->classExtraBytes;
  target->cbWndExtra = windowClass->windowExtraBytes;
  target->hInstance = windowClass->instance;
  target->hIcon = windowClass->icon;
  target->hIconSm = windowClass->smallIcon;
  target->hCursor = windowClass->cursor;
  target->hbrBackground = windowClass->background;
  target->lpszMenuName = nullptr;
  target->lpszClassName = className;
  return windowClass->atom;
}

int GetClassNameW(HWND window, LPWSTR buffer, int bufferLength) {
  auto object = FindWindowObject(window);
  if (!object || buffer == nullptr || bufferLength <= 0) return 0;
  const std::u16string& name = object->windowClass->name;
  // A long name is cut to leave room for the terminator: "Button" into a buffer of 4 gives "But"
  // and the answer 3.
  int count = std::min<int>(static_cast<int>(name.size()), bufferLength - 1);
  std::copy_n(name.begin(), count, buffer);
  buffer[count] = 0;
  return count;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menuOrId, HINSTANCE instance, LPVOID param) {
  auto windowClass = FindWindowClass(className, instance);
  if (!windowClass) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  auto window = std::make_shared<Window>();
  window->windowClass = windowClass;
  // The thread gets its message queue with its first window, so other
  // threads can post and send to the window from the start.
  window->threadId = CurrentQueue()->threadId;
  // Each window has its own copy of the procedure, so replacing it through SetWindowLongPtrW
  // affects that window and not others of the class.
  window->procedure = windowClass->procedure;
  window->instance = instance;
  window->extraBytes.assign(static_cast<std::size_t>(std::max(0, windowClass->windowExtraBytes)), 0);

  bool child = (style & WS_CHILD) != 0;
  // A message-only window gets neither parent nor owner, and WS_CHILD is dropped so that the code
  // below does not treat it as a child.
  if (parent == HWND_MESSAGE) {
    window->messageOnly = true;
    style &= ~WS_CHILD;
    child = false;
  } else if (child) {
    if (parent == nullptr) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
    if (!FindWindowObject(parent)) return nullptr;
    window->parent = parent;
    // The same argument is the control's id for a child and the menu handle for a top-level
    // window.
    window->id = reinterpret_cast<UINT_PTR>(menuOrId);
  } else {
    if (parent != nullptr) {
      if (!FindWindowObject(parent)) return nullptr;
      // The owner is a top-level window: when a button is passed as parent, the window holding
      // that button becomes the owner.
      window->owner = TopLevelOf(parent);
    }
    window->menu = menuOrId;
    if ((style & WS_POPUP) == 0) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  }
  // The visible bit is held back so the window stays hidden while its creation handlers run;
  // ShowWindow sets it off at the end.
  bool showAtEnd = (style & WS_VISIBLE) != 0;
  window->style = style & ~WS_VISIBLE;
  window->exStyle = exStyle;

  // CW_USEDEFAULT in x replaces y as well, and in width replaces height. A top-level window with
  // both defaults covers 120, 90 to 760, 570.
  if (x == CW_USEDEFAULT) {
    x = child ? 0 : 120;
    y = child ? 0 : 90;
  }
  if (width == CW_USEDEFAULT) {
    width = child ? 0 : 640;
    height = child ? 0 : 480;
  }
  window->rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};

  // The window must be in the table before the first message, since its procedure receives the
  // handle and may use it at once.
  HWND handle = InsertWindowObject(window);
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (child) LinkChild(window);
  }

  CREATESTRUCTW create{param,  instance, menuOrId, parent == HWND_MESSAGE ? nullptr : parent,
                       height, width,    y,        x,
                       static_cast<LONG>(window->style), windowName, className, exStyle};
  // The two messages refuse with different values, 0 here and -1 for WM_CREATE. The window is
  // already in the table and linked to its parent, so refusal goes through DestroyWindow, and the
  // procedure still receives WM_DESTROY and WM_NCDESTROY.
  if (CallProcedure(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) == 0) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (CallProcedure(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // A creation handler may have destroyed the window while returning success. The same can happen
  // during the size, move and show steps, so the handle is checked again before it is returned.
  if (!IsWindow(handle)) return nullptr;
  RECT client{};
  GetClientRect(handle, &client);
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  SendMessageW(handle, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
  if (showAtEnd && IsWindow(handle)) ShowWindow(handle, SW_SHOW);
  return IsWindow(handle) ? handle : nullptr;
}

// Only the thread that created the window may destroy it. The steps run in order: owned windows,
// focus and capture, hiding, activation, then the messages and removal. All but the last need the
// window still in the table.
BOOL DestroyWindow(HWND handle) {
  auto window = FindWindowObject(handle);
  if (!window) return FALSE;
  if (window->threadId != CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  // A second call from within the window's own teardown succeeds without doing anything, which
  // ends the recursion.
  if (window->destroying) return TRUE;
  window->destroying = true;

  // Owned top-level windows go first.
  for (const auto& other : AllWindowObjects()) {
    // Owned windows of other threads are left alone; the nested call would refuse them with
    // ERROR_ACCESS_DENIED.
    if (other->owner == handle && !other->destroying && other->threadId == window->threadId) {
      DestroyWindow(other->handle);
    }
  }

  auto queue = CurrentQueue();
  // The focus may lie on the window or deep inside it. It moves to the parent, or to nothing for a
  // top-level window, and is cleared by hand if it is still inside after SetFocus.
  if (queue->focus != nullptr && ContainsWindow(handle, queue->focus)) {
    HWND parent = IsTopLevel(*window) ? nullptr : window->parent;
    SetFocus(parent);
    if (queue->focus != nullptr && ContainsWindow(handle, queue->focus)) queue->focus = nullptr;
  }
  if (queue->capture != nullptr && ContainsWindow(handle, queue->capture)) ReleaseCapture();
  bool wasVisible = (window->style & WS_VISIBLE) != 0;
  // The bit is cleared before the parent is invalidated, so the parent's repaint no longer counts
  // this child as visible.
  if (wasVisible) {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    window->style &= ~WS_VISIBLE;
  }
  if (wasVisible && !IsTopLevel(*window)) InvalidateWhole(window->parent, true, true);
  // Activation passes to the owner, so closing a dialog brings its owning window back.
  if (queue->active == handle) {
    queue->active = nullptr;
    if (window->owner != nullptr && IsWindow(window->owner)) SetActiveWindow(window->owner);
  }

  WithdrawWindowEndpoint(handle);
  SendDestroyMessages(window);
  FinishDestruction(window);
  return TRUE;
}

BOOL IsWindow(HWND window) { return PeekWindowObject(window) ? TRUE : FALSE; }

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (procedure == nullptr) return 0;
  return procedure(window, message, wParam, lParam);
}

// Named values have negative indexes; an index of 0 or more is a byte offset into the extra bytes.
// Since 0 is also a possible value, it does not prove failure.
LONG_PTR GetWindowLongPtrW(HWND handle, int index) {
  auto window = FindWindowObject(handle);
  if (!window) return 0;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(window->procedure.load());
    case GWLP_USERDATA:
      return window->userData;
    case GWL_STYLE:
      // The step through LONG sign-extends, so a style with the top bit set, such as WS_POPUP,
      // comes back negative. Cast to DWORD before comparing.
      return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_ID:
      return static_cast<LONG_PTR>(window->id);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
      return reinterpret_cast<LONG_PTR>(IsTopLevel(*window) ? window->owner : window->parent);
    default:
      break;
  }
  // The whole value must fit: with 8-byte values and 30 extra bytes, 22 is the last index
  // accepted.
  if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size()) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value = 0;
  // Copied byte by byte because the offset need not be aligned for a LONG_PTR.
  std::copy_n(window->extraBytes.data() + index, sizeof(value), reinterpret_cast<BYTE*>(&value));
  return value;
}

// Answers the value that was replaced. Most cases return from inside the lock; a style change
// leaves the switch so that repainting happens after the lock is released.
LONG_PTR SetWindowLongPtrW(HWND handle, int index, LONG_PTR value) {
  auto window = FindWindowObject(handle);
  if (!window) return 0;
  LONG_PTR previous = 0;
  bool styleChanged = false;
  DWORD oldStyle = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    switch (index) {
      case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->procedure.load());
        window->procedure = reinterpret_cast<WNDPROC>(value);
        return previous;
      case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
      case GWL_STYLE:
        oldStyle = window->style;
        previous = static_cast<LONG>(window->style);
        window->style = static_cast<DWORD>(value);
        styleChanged = true;
        break;
      case GWL_EXSTYLE:
        previous = static_cast<LONG>(window->exStyle);
        window->exStyle = static_cast<DWORD>(value);
        // A window that stops being layered forgets its attributes.
        if ((window->exStyle & WS_EX_LAYERED) == 0) window->layeredSet = false;
        return previous;
      case GWLP_ID:
        previous = static_cast<LONG_PTR>(window->id);
        window->id = static_cast<UINT_PTR>(value);
        return previous;
      case GWLP_HINSTANCE:
        previous = reinterpret_cast<LONG_PTR>(window->instance);
        window->instance = reinterpret_cast<HINSTANCE>(value);
        return previous;
      case GWLP_HWNDPARENT:
        previous = reinterpret_cast<LONG_PTR>(window->owner);
        if (IsTopLevel(*window)) window->owner = reinterpret_cast<HWND>(value);
        return previous;
      default:
        if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > window->extraBytes.size()) {
          SetLastError(ERROR_INVALID_INDEX);
          return 0;
        }
        std::copy_n(window->extraBytes.data() + index, sizeof(previous), reinterpret_cast<BYTE*>(&previous));
        std::copy_n(reinterpret_cast<const BYTE*>(&value), sizeof(value), window->extraBytes.data() + index);
        return previous;
    }
  }
  // The exclusive or keeps only the bits that differ, so a repaint follows when WS_VISIBLE was
  // switched and not for other style bits. A child's area belongs to its parent, which is
  // repainted in its place.
  if (styleChanged && ((oldStyle ^ static_cast<DWORD>(value)) & WS_VISIBLE) != 0) {
    InvalidateWhole(IsTopLevel(*window) ? handle : window->parent, true, true);
  }
  return previous;
}

// Keeps only the low 32 bits, so pointers and handles must be read with the LONG_PTR form.
LONG GetWindowLongW(HWND window, int index) { return static_cast<LONG>(GetWindowLongPtrW(window, index)); }

LONG SetWindowLongW(HWND window, int index, LONG value) {
  return static_cast<LONG>(SetWindowLongPtrW(window, index, value));
}

// Setting a name again replaces its value. The handle is only stored: removing the property or
// destroying the window does not free what it refers to.
BOOL SetPropW(HWND handle, LPCWSTR name, HANDLE value) {
  auto window = FindWindowObject(handle);
  if (!window || name == nullptr) return FALSE;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  window->properties[PropertyKey(name)] = value;
  return TRUE;
}

HANDLE GetPropW(HWND handle, LPCWSTR name) {
  auto window = PeekWindowObject(handle);
  if (!window || name == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto it = window->properties.find(PropertyKey(name));
  return it == window->properties.end() ? nullptr : it->second;
}

HANDLE RemovePropW(HWND handle, LPCWSTR name) {
  auto window = PeekWindowObject(handle);
  if (!window || name == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto it = window->properties.find(PropertyKey(name));
  if (it == window->properties.end()) return nullptr;
  HANDLE value = it->second;
  window->properties.erase(it);
  return value;
}

// Text travels by message, so a control or a replaced procedure can keep it in its own way; the
// answer is whatever the procedure returns.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!FindWindowObject(window)) return FALSE;
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int bufferLength) {
  if (buffer == nullptr || bufferLength <= 0) return 0;
  // Emptied first, so the caller has a terminated string even if the window is gone or its
  // procedure writes nothing.
  buffer[0] = 0;
  if (!FindWindowObject(window)) return 0;
  return static_cast<int>(
      SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(bufferLength), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (!FindWindowObject(window)) return 0;
  return static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND handle) {
  auto window = FindWindowObject(handle);
  if (!window) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if (!IsTopLevel(*window)) return window->parent;
  // An owned window without WS_POPUP answers null here, although GetWindow with GW_OWNER still
  // names its owner.
  return (window->style & WS_POPUP) != 0 ? window->owner : nullptr;
}

HWND GetWindow(HWND handle, UINT relation) {
  auto window = FindWindowObject(handle);
  if (!window) return nullptr;
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if (relation == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
  if (relation == GW_OWNER) return IsTopLevel(*window) ? window->owner : nullptr;
  // Siblings are the parent's children for a child window. For a top-level window they are the
  // other top-level windows of its kind, so message-only and ordinary windows do not lead to each
  // other.
  std::vector<HWND> siblings;
  if (!IsTopLevel(*window)) {
    if (auto parent = PeekWindowObject(window->parent)) siblings = parent->children;
  } else {
    for (const auto& other : AllWindowObjects()) {
      if (IsTopLevel(*other) && other->messageOnly == window->messageOnly) siblings.push_back(other->handle);
    }
  }
  auto it = std::find(siblings.begin(), siblings.end(), handle);
  switch (relation) {
    case GW_HWNDFIRST:
      return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST:
      return siblings.empty() ? nullptr : siblings.back();
    case GW_HWNDNEXT:
      return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

// GA_ROOT stops at the top-level window, while GA_ROOTOWNER goes on through the owners. For a
// button in a dialog owned by a main window, the first gives the dialog and the second the main
// window.
HWND GetAncestor(HWND handle, UINT flags) {
  auto window = FindWindowObject(handle);
  if (!window) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return IsTopLevel(*window) ? GetDesktopWindow() : window->parent;
    case GA_ROOT:
      return TopLevelOf(handle);
    case GA_ROOTOWNER: {
      HWND root = TopLevelOf(handle);
      for (;;) {
        auto object = PeekWindowObject(root);
        if (!object || object->owner == nullptr) return root;
        root = object->owner;
      }
    }
    default:
      return nullptr;
  }
}

// Looks through parents at any depth, but a window is not its own child, and owners do not count
// because the walk ends at a top-level window.
BOOL IsChild(HWND parent, HWND handle) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  while (window && !IsTopLevel(*window)) {
    if (window->parent == parent) return TRUE;
    window = PeekWindowObject(window->parent);
  }
  return FALSE;
}

// Made on the first call, under the lock so that two threads cannot create two. Its class is built
// here and not registered.
HWND GetDesktopWindow() {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  if (g_desktop == nullptr) {
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = u"#32769";
    windowClass->procedure = DesktopProcedure;
    windowClass->system = true;
    auto desktop = std::make_shared<Window>();
    desktop->windowClass = windowClass;
    desktop->procedure = DesktopProcedure;
    desktop->style = WS_POPUP | WS_VISIBLE;
    desktop->rect = RECT{0, 0, kScreenWidth, kScreenHeight};
    desktop->messageOnly = true;  // not a top-level window that searches find
    g_desktop = InsertWindowObject(desktop);
  }
  return g_desktop;
}

// A null parent searches top-level windows, HWND_MESSAGE the message-only ones, and a real parent
// its direct children, not deeper ones. Handles are gathered under the lock and compared
// afterwards, so each is looked up again.
HWND FindWindowExW(HWND parent, HWND childAfter, LPCWSTR className, LPCWSTR windowName) {
  std::vector<HWND> candidates;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    if (parent != nullptr && parent != HWND_MESSAGE) {
      auto window = PeekWindowObject(parent);
      if (!window) return nullptr;
      candidates = window->children;
    } else {
      bool messageOnly = parent == HWND_MESSAGE;
      for (const auto& window : AllWindowObjects()) {
        if (IsTopLevel(*window) && window->messageOnly == messageOnly && window->handle != g_desktop) {
          candidates.push_back(window->handle);
        }
      }
    }
  }
  auto start = candidates.begin();
  if (childAfter != nullptr) {
    // The search starts behind childAfter. If that window is not among the candidates, start is
    // the end of the list and nothing matches.
    start = std::find(candidates.begin(), candidates.end(), childAfter);
    if (start != candidates.end()) ++start;
  }
  for (auto it = start; it != candidates.end(); ++it) {
    auto window = PeekWindowObject(*it);
    if (!window || window->destroying) continue;
    if (className != nullptr) {
      bool match = IS_INTRESOURCE(className)
                       ? window->windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className))
                       : EqualNoCase(window->windowClass->name, className);
      if (!match) continue;
    }
    if (windowName != nullptr && window->text != windowName) continue;
    return *it;
  }
  // A window of another process of this user that takes messages from
  // outside is found by its class name alone.
  if ((parent == nullptr || parent == HWND_MESSAGE) && childAfter == nullptr && windowName == nullptr &&
      className != nullptr && !IS_INTRESOURCE(className)) {
    return FindPublishedWindow(className);
  }
  return nullptr;
}

BOOL ChangeWindowMessageFilterEx(HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT status) {
  if (status != nullptr) status->ExtStatus = 0;
  return SetOutsideMessageFilter(window, message, action) ? TRUE : FALSE;
}

HWND FindWindowW(LPCWSTR className, LPCWSTR windowName) {
  return FindWindowExW(nullptr, nullptr, className, windowName);
}

DWORD GetWindowThreadProcessId(HWND handle, LPDWORD processId) {
  auto window = FindWindowObject(handle);
  if (!window) return 0;
  if (processId != nullptr) *processId = static_cast<DWORD>(::getpid());
  return window->threadId;
}

// The previous menu is neither returned nor destroyed, so the caller stays responsible for it. The
// client area is measured after the change and sent with WM_SIZE, so the procedure can lay out its
// contents again.
BOOL SetMenu(HWND handle, HMENU menu) {
  auto window = FindWindowObject(handle);
  if (!window || !IsTopLevel(*window)) return FALSE;
  {
    std::lock_guard<std::recursive_mutex> guard(WindowLock());
    window->menu = menu;
  }
  RECT client{};
  GetClientRect(handle, &client);
  SendMessageW(handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  InvalidateWhole(handle, true, true);
  return TRUE;
}

HMENU GetMenu(HWND handle) {
  auto window = FindWindowObject(handle);
  return window ? window->menu : nullptr;
}

// Draws nothing; the answer only tells whether the handle names a window.
BOOL DrawMenuBar(HWND handle) { return IsWindow(handle); }
