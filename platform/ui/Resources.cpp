#include "platform/ui/Resources.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/WinError.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/gdi/GdiObjects.h"

using namespace platform::ui;

namespace {

struct BitmapResource {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;
};

using Key = std::pair<HINSTANCE, int>;

struct Registry {
  std::mutex lock;
  std::map<Key, std::shared_ptr<DialogTemplate>> dialogs;
  std::map<Key, BitmapResource> bitmaps;
  std::map<Key, std::vector<ACCEL>> accelerators;
  std::map<HACCEL, std::vector<ACCEL>> tables;
  std::uintptr_t nextTable = 0x50000000;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry();
  return *registry;
}

// The module's own resource, else one registered for every module (null).
template <typename Map>
auto Lookup(Map& map, HINSTANCE module, int id) -> decltype(&map.begin()->second) {
  auto it = map.find(Key{module, id});
  if (it == map.end()) it = map.find(Key{nullptr, id});
  return it == map.end() ? nullptr : &it->second;
}

int NumberOf(LPCWSTR name) { return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<ULONG_PTR>(name)) : -1; }

bool Matches(const ACCEL& entry, const MSG& message) {
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
  if ((entry.fVirt & FVIRTKEY) != 0) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    return entry.key == message.wParam && ((entry.fVirt & FSHIFT) != 0) == shift &&
           ((entry.fVirt & FCONTROL) != 0) == control && ((entry.fVirt & FALT) != 0) == alt;
  }
  if (message.message != WM_CHAR && message.message != WM_SYSCHAR) return false;
  return entry.key == message.wParam && ((entry.fVirt & FALT) != 0) == (message.message == WM_SYSCHAR);
}

}  // namespace

namespace platform::ui {

void RegisterDialogResource(HINSTANCE module, int id, const DialogTemplate& dialogTemplate) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.dialogs[Key{module, id}] = std::make_shared<DialogTemplate>(dialogTemplate);
}

void RegisterBitmapResource(HINSTANCE module, int id, int width, int height, const std::vector<COLORREF>& pixels) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.bitmaps[Key{module, id}] = BitmapResource{width, height, pixels};
}

void RegisterAcceleratorResource(HINSTANCE module, int id, const std::vector<ACCEL>& entries) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.accelerators[Key{module, id}] = entries;
}

void ForgetResources(HINSTANCE module) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto sweep = [&](auto& map) {
    for (auto it = map.begin(); it != map.end();) it = it->first.first == module ? map.erase(it) : std::next(it);
  };
  sweep(registry.dialogs);
  sweep(registry.bitmaps);
  sweep(registry.accelerators);
}

const DialogTemplate* FindDialogResource(HINSTANCE module, int id) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto* found = Lookup(registry.dialogs, module, id);
  return found != nullptr ? found->get() : nullptr;
}

}  // namespace platform::ui

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  BitmapResource copy;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto* found = Lookup(registry.bitmaps, module, NumberOf(name));
    if (found == nullptr) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    copy = *found;
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = std::make_shared<Surface>(copy.width, copy.height, false, kBlack);
  for (int y = 0; y < copy.height; ++y) {
    for (int x = 0; x < copy.width; ++x) {
      std::size_t index = static_cast<std::size_t>(y) * copy.width + x;
      if (index < copy.pixels.size()) bitmap->surface->Set(x, y, copy.pixels[index]);
    }
  }
  return static_cast<HBITMAP>(InsertGdiObject(bitmap));
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int, int, UINT flags) {
  if (type != IMAGE_BITMAP || (flags & LR_LOADFROMFILE) != 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  return LoadBitmapW(module, name);
}

HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count) {
  if (entries == nullptr || count <= 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto table = reinterpret_cast<HACCEL>(registry.nextTable);
  registry.nextTable += 4;
  registry.tables[table] = std::vector<ACCEL>(entries, entries + count);
  return table;
}

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
  std::vector<ACCEL> entries;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto* found = Lookup(registry.accelerators, module, NumberOf(name));
    if (found == nullptr) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    entries = *found;
  }
  return CreateAcceleratorTableW(entries.data(), static_cast<int>(entries.size()));
}

BOOL DestroyAcceleratorTable(HACCEL table) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  return registry.tables.erase(table) != 0 ? TRUE : FALSE;
}

int TranslateAcceleratorW(HWND window, HACCEL table, LPMSG message) {
  if (message == nullptr || window == nullptr || !IsWindow(window)) return 0;
  std::vector<ACCEL> entries;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.tables.find(table);
    if (it == registry.tables.end()) return 0;
    entries = it->second;
  }
  for (const ACCEL& entry : entries) {
    if (!Matches(entry, *message)) continue;
    // A command whose item of the window's menu is grayed is not sent.
    HMENU menu = GetMenu(window);
    if (menu != nullptr) {
      UINT state = GetMenuState(menu, entry.cmd, MF_BYCOMMAND);
      if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return 1;
    }
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}
