#include "platform/ui/internal/WindowObject.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <unordered_map>

#include "platform/WinError.h"
#include "platform/ui/WindowStyles.h"
#include "platform/ui/internal/DialogState.h"
#include "platform/ui/internal/Surface.h"

namespace platform::ui {
namespace {

struct Table {
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<Window>> windows;
  std::vector<HWND> order;  // creation order
  // Start well away from kernel handle values and step like real handles;
  // values stay below 2^31 so code that keeps a window handle as a decimal
  // number can read it back.
  std::uintptr_t next = 0x100000;
  std::vector<std::shared_ptr<WindowClass>> classes;
  ATOM nextAtom = 0xC000;
};

Table& GetTable() {
  static Table* table = new Table();  // never destroyed: windows may go away during exit
  return *table;
}

// The windows a thread looked up last, by handle, so a thread sending
// message after message to the same windows finds them without the table
// lock, which searches and painting hold while they walk the windows. An
// entry never keeps its window alive, and a window that has left the table
// is not answered from it.
struct RecentWindow {
  std::uintptr_t handle = 0;
  std::weak_ptr<Window> window;
};

struct RecentWindows {
  // Handles step by 4, so windows made one after another take their own slots.
  static constexpr std::size_t kSlots = 16;
  std::array<RecentWindow, kSlots> slots;

  RecentWindow& SlotOf(std::uintptr_t handle) { return slots[(handle / 4) % kSlots]; }
  ~RecentWindows();
};

// Whether this thread's RecentWindows has been destroyed: a lookup made by a
// later thread_local's destructor as the thread ends goes to the table.
// Trivially destructible, so it stays readable to the very end.
thread_local bool t_recentWindowsGone = false;
thread_local RecentWindows t_recentWindows;

RecentWindows::~RecentWindows() { t_recentWindowsGone = true; }

char16_t Fold(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return static_cast<char16_t>(std::towlower(static_cast<wint_t>(c)));
}

}  // namespace

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

bool NoCaseLess::operator()(const std::u16string& a, const std::u16string& b) const {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t x = Fold(a[i]);
    char16_t y = Fold(b[i]);
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

std::u16string TextFromParameter(LPCWSTR text) {
  if (text == nullptr || IS_INTRESOURCE(text)) return {};
  return std::u16string(text);
}

std::recursive_mutex& WindowLock() { return GetTable().lock; }

std::shared_ptr<Window> PeekWindowObject(HWND window) {
  const auto key = reinterpret_cast<std::uintptr_t>(window);
  RecentWindow* recent = t_recentWindowsGone ? nullptr : &t_recentWindows.SlotOf(key);
  if (recent != nullptr && recent->handle == key) {
    auto remembered = recent->window.lock();
    if (remembered && remembered->inTable.load(std::memory_order_acquire)) return remembered;
  }
  std::shared_ptr<Window> found;
  {
    Table& table = GetTable();
    std::lock_guard<std::recursive_mutex> guard(table.lock);
    auto it = table.windows.find(key);
    if (it != table.windows.end()) found = it->second;
  }
  if (recent != nullptr && found) *recent = RecentWindow{key, found};
  return found;
}

std::shared_ptr<Window> FindWindowObject(HWND window) {
  auto found = PeekWindowObject(window);
  if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return found;
}

HWND InsertWindowObject(const std::shared_ptr<Window>& window) {
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto value = table.next;
  table.next += 4;
  HWND handle = reinterpret_cast<HWND>(value);
  window->handle = handle;
  window->inTable.store(true, std::memory_order_release);
  table.windows.emplace(value, window);
  table.order.push_back(handle);
  return handle;
}

void RemoveWindowObject(HWND window) {
  std::shared_ptr<Window> removed;  // destroyed outside the lock
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(window));
  if (it == table.windows.end()) return;
  removed = std::move(it->second);
  removed->inTable.store(false, std::memory_order_release);
  table.windows.erase(it);
  table.order.erase(std::remove(table.order.begin(), table.order.end(), window), table.order.end());
}

std::vector<std::shared_ptr<Window>> AllWindowObjects() {
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  std::vector<std::shared_ptr<Window>> all;
  all.reserve(table.order.size());
  for (HWND handle : table.order) {
    auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it != table.windows.end()) all.push_back(it->second);
  }
  return all;
}

std::shared_ptr<WindowClass> FindWindowClass(LPCWSTR name, HINSTANCE instance) {
  EnsureSystemClasses();
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  if (name == nullptr) return nullptr;
  std::shared_ptr<WindowClass> global;
  for (const auto& candidate : table.classes) {
    bool match = IS_INTRESOURCE(name) ? candidate->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                                      : EqualNoCase(candidate->name, name);
    if (!match) continue;
    if (!candidate->system && candidate->instance == instance) return candidate;
    if (candidate->system || (candidate->style & CS_GLOBALCLASS) != 0 || instance == nullptr) global = candidate;
  }
  return global;
}

ATOM AddWindowClass(const std::shared_ptr<WindowClass>& windowClass) {
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  for (const auto& existing : table.classes) {
    if (EqualNoCase(existing->name, windowClass->name) && existing->instance == windowClass->instance &&
        existing->system == windowClass->system) {
      SetLastError(ERROR_CLASS_ALREADY_EXISTS);
      return 0;
    }
  }
  windowClass->atom = table.nextAtom++;
  table.classes.push_back(windowClass);
  return windowClass->atom;
}

bool RemoveWindowClass(LPCWSTR name, HINSTANCE instance) {
  Table& table = GetTable();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  for (auto it = table.classes.begin(); it != table.classes.end(); ++it) {
    const auto& candidate = *it;
    bool match = IS_INTRESOURCE(name) ? candidate->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                                      : EqualNoCase(candidate->name, name);
    if (match && !candidate->system && candidate->instance == instance) {
      table.classes.erase(it);
      return true;
    }
  }
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return false;
}

void RegisterSystemClass(const WindowClass& windowClass) {
  auto copy = std::make_shared<WindowClass>(windowClass);
  copy->system = true;
  AddWindowClass(copy);
}

bool IsTopLevel(const Window& window) { return (window.style & WS_CHILD) == 0 || window.parent == nullptr; }

HWND TopLevelOf(HWND handle) {
  std::lock_guard<std::recursive_mutex> guard(WindowLock());
  auto window = PeekWindowObject(handle);
  while (window && !IsTopLevel(*window)) {
    auto parent = PeekWindowObject(window->parent);
    if (!parent) break;
    window = parent;
  }
  return window ? window->handle : nullptr;
}

std::u16string ClassNameOf(HWND handle) {
  auto window = PeekWindowObject(handle);
  if (!window || !window->windowClass) return {};
  return window->windowClass->name;
}

bool IsClass(HWND handle, std::u16string_view name) { return EqualNoCase(ClassNameOf(handle), name); }

}  // namespace platform::ui
