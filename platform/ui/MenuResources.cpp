// Menu resources registered by the program, and LoadMenuW.
#include <map>
#include <memory>
#include <mutex>

#include "platform/WinError.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Resources.h"

namespace platform::ui {

namespace {

// The key pairs the module with the id, so two modules can use the same number for different
// menus. Hold lock for each use of the map.
struct MenuRegistry {
  std::mutex lock;
  std::map<std::pair<HINSTANCE, int>, std::vector<MenuTemplateItem>> menus;
};

// The registry is built on the first call, so a registration made while other static objects are
// still being set up finds it ready.
MenuRegistry& Menus() {
  static MenuRegistry registry;
  return registry;
}

// Adds the items in order, calling itself for sub-menus. Children decide first, so an item with
// children becomes a pop-up even if its text is empty; without children, empty text makes a
// separator.
bool AppendItems(HMENU menu, const std::vector<MenuTemplateItem>& items) {
  for (const MenuTemplateItem& item : items) {
    if (!item.items.empty()) {
      HMENU popup = CreatePopupMenu();
      if (popup == nullptr || !AppendItems(popup, item.items) ||
          !AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), item.text.c_str())) {
        return false;
      }
    } else if (item.text.empty()) {
      if (!AppendMenuW(menu, MF_SEPARATOR, 0, nullptr)) return false;
    } else {
      if (!AppendMenuW(menu, MF_STRING, item.id, item.text.c_str())) return false;
    }
    // The append calls above carry no state, so it is set afterwards on the entry just added: with
    // five entries that is position 4. Position is used because separators are all added with id
    // 0.
    if (item.state != 0) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_STATE;
      info.fState = item.state;
      SetMenuItemInfoW(menu, static_cast<UINT>(GetMenuItemCount(menu) - 1), TRUE, &info);
    }
  }
  return true;
}

}  // namespace

void RegisterMenuResource(HINSTANCE module, int id, const std::vector<MenuTemplateItem>& menu) {
  std::lock_guard<std::mutex> guard(Menus().lock);
  // Registering the same module and id again replaces the earlier menu; menus already loaded from
  // it are separate and stay as they are.
  Menus().menus[{module, id}] = menu;
}

}  // namespace platform::ui

HMENU LoadMenuW(HINSTANCE module, LPCWSTR name) {
  using namespace platform::ui;
  // Only numbered resources are kept, so a name that is a real string pointer is refused before it
  // is turned into a number.
  if (!IS_INTRESOURCE(name)) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  std::vector<MenuTemplateItem> items;
  {
    std::lock_guard<std::mutex> guard(Menus().lock);
    auto found = Menus().menus.find({module, static_cast<int>(reinterpret_cast<ULONG_PTR>(name))});
    if (found == Menus().menus.end()) {
      SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
      return nullptr;
    }
    // Copying the items lets the menu be built after the lock is released.
    items = found->second;
  }
  HMENU menu = CreateMenu();
  if (menu == nullptr) return nullptr;
  if (!AppendItems(menu, items)) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}
