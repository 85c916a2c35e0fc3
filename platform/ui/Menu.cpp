/*
 * Keeps menus as in-memory objects looked up by handle in one process-wide table; nothing is
 * drawn. Functions resolve a menu with Find or an item with Locate, then read or change it in
 * place. Sub-menus are held as handles, so searching and destroying recurse through the table.
 * TrackPopupMenuEx asks the current ModalResponder for a choice, checks it with CommandOffered and
 * reports it as its result or a posted WM_COMMAND.
 */
#include "platform/ui/Menu.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowPlacement.h"
#include "platform/ui/internal/Geometry.h"
#include "platform/ui/internal/MenuAccess.h"
#include "platform/ui/internal/ModalResponder.h"

using namespace platform::ui;

namespace {

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;

struct MenuItem {
  UINT type = MFT_STRING;
  UINT state = 0;
  UINT id = 0;
  HMENU subMenu = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
};

struct MenuObject {
  bool popup = false;
  std::vector<MenuItem> items;
};

struct MenuTable {
  // Recursive because GetSystemMenu holds it while calling DestroyMenu, IsMenu, CreatePopupMenu
  // and AppendMenuW, which lock it again.
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<MenuObject>> menus;
  std::map<HWND, HMENU> systemMenus;
  std::uintptr_t next = 0x30000000;
};

MenuTable& Table() {
  static MenuTable* table = new MenuTable();
  return *table;
}

// The shared pointer keeps the object alive for the caller even if DestroyMenu takes it out of the
// table meanwhile. A failed lookup sets the last error, also when it happens inside a wider
// search.
std::shared_ptr<MenuObject> Find(HMENU menu) {
  MenuTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto it = table.menus.find(reinterpret_cast<std::uintptr_t>(menu));
  if (it == table.menus.end()) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return nullptr;
  }
  return it->second;
}

HMENU Make(bool popup) {
  auto menu = std::make_shared<MenuObject>();
  menu->popup = popup;
  MenuTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  // Handles start at 0x30000000 and grow by 4 without reuse, so the handle of a destroyed menu
  // does not come to name a new one.
  auto value = table.next;
  table.next += 4;
  table.menus.emplace(value, menu);
  return reinterpret_cast<HMENU>(value);
}

// The item named by position or by command; commands are also looked for
// in sub-menus. Also answers the menu that holds it.
MenuItem* Locate(HMENU menu, UINT item, bool byPosition, std::shared_ptr<MenuObject>* holder = nullptr,
                 std::size_t* position = nullptr) {
  // The answer points into the holder's vector. Adding or removing items of that menu can
  // invalidate it, so callers must be done with it before such a change.
  auto object = Find(menu);
  if (!object) return nullptr;
  if (byPosition) {
    if (item >= object->items.size()) return nullptr;
    if (holder != nullptr) *holder = object;
    if (position != nullptr) *position = item;
    return &object->items[item];
  }
  for (std::size_t i = 0; i < object->items.size(); ++i) {
    MenuItem& candidate = object->items[i];
    if (candidate.subMenu == nullptr && candidate.type != MFT_SEPARATOR && candidate.id == item) {
      if (holder != nullptr) *holder = object;
      if (position != nullptr) *position = i;
      return &candidate;
    }
    if (candidate.subMenu != nullptr) {
      // What is inside a sub-menu wins over the item that opens it: if both carry id 7, the inner
      // item is answered.
      if (MenuItem* inner = Locate(candidate.subMenu, item, false, holder, position)) return inner;
      if (candidate.id == item) {
        if (holder != nullptr) *holder = object;
        if (position != nullptr) *position = i;
        return &candidate;
      }
    }
  }
  return nullptr;
}

UINT StateFlags(const MenuItem& item) {
  UINT flags = item.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  if (item.type == MFT_SEPARATOR) flags |= MF_SEPARATOR;
  if (item.subMenu != nullptr) {
    flags |= MF_POPUP;
    // The number of items in the sub-menu goes into bits 8 to 15, capped at 255 so that it cannot
    // spill over: 3 items add 0x0300.
    if (auto sub = Find(item.subMenu)) flags |= static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 255)) << 8;
  }
  return flags;
}

// A grayed or disabled item that opens a sub-menu hides the commands below it. The search goes on
// past unavailable items, so a command listed twice is offered if one of the two is available.
bool CommandOffered(HMENU menu, UINT command) {
  auto object = Find(menu);
  if (!object) return false;
  for (const MenuItem& item : object->items) {
    if ((item.state & (MF_GRAYED | MF_DISABLED)) != 0 || item.type == MFT_SEPARATOR) continue;
    if (item.subMenu != nullptr) {
      if (CommandOffered(item.subMenu, command)) return true;
    } else if (item.id == command) {
      return true;
    }
  }
  return false;
}

void ApplyInfo(MenuItem& item, const MENUITEMINFOW& info) {
  // Only the separator bit of fType is kept. The type is set before the text because a separator
  // takes no new text.
  if ((info.fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0) item.type = info.fType & MFT_SEPARATOR;
  if ((info.fMask & (MIIM_TYPE | MIIM_STRING)) != 0 && item.type != MFT_SEPARATOR) {
    item.text = TextFromParameter(info.dwTypeData);
  }
  if ((info.fMask & MIIM_STATE) != 0) item.state = info.fState;
  if ((info.fMask & MIIM_ID) != 0) item.id = info.wID;
  if ((info.fMask & MIIM_SUBMENU) != 0) item.subMenu = info.hSubMenu;
  if ((info.fMask & MIIM_DATA) != 0) item.data = info.dwItemData;
}

}  // namespace

namespace platform::ui {

std::vector<std::u16string> MenuItemTexts(HMENU menu) {
  std::vector<std::u16string> texts;
  if (auto object = Find(menu)) {
    for (const MenuItem& item : object->items) {
      std::u16string text;
      for (std::size_t i = 0; i < item.text.size(); ++i) {
        // An ampersand marks the access key and is dropped: "&Move" becomes "Move". Of a double
        // one the second is kept, so "A && B" becomes "A & B", and a single one at the very end
        // stays.
        if (item.text[i] == u'&' && i + 1 < item.text.size()) ++i;
        text.push_back(item.text[i]);
      }
      texts.push_back(text);
    }
  }
  return texts;
}

}  // namespace platform::ui

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU menu) {
  auto object = Find(menu);
  if (!object) return FALSE;
  // Sub-menus go first; object keeps this list alive during the loop, whatever the inner calls
  // erase from the table.
  for (const MenuItem& item : object->items) {
    if (item.subMenu != nullptr) DestroyMenu(item.subMenu);
  }
  MenuTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  table.menus.erase(reinterpret_cast<std::uintptr_t>(menu));
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) ? TRUE : FALSE; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCWSTR text) {
  auto object = Find(menu);
  if (!object) return FALSE;
  MenuItem item;
  item.type = (flags & MF_SEPARATOR) != 0 ? MFT_SEPARATOR : MFT_STRING;
  item.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT);
  // The same argument is a menu handle with MF_POPUP and a command otherwise; a sub-menu item
  // keeps id 0.
  if ((flags & MF_POPUP) != 0) {
    item.subMenu = reinterpret_cast<HMENU>(idOrSubMenu);
  } else {
    item.id = static_cast<UINT>(idOrSubMenu);
  }
  if (item.type != MFT_SEPARATOR) item.text = TextFromParameter(text);
  object->items.push_back(item);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT position, BOOL byPosition, const MENUITEMINFOW* info) {
  auto object = Find(menu);
  if (!object || info == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MenuItem item;
  ApplyInfo(item, *info);
  std::size_t index = object->items.size();
  if (byPosition) {
    // A position past the end appends: 9 in a menu of 3 items becomes 3.
    index = std::min<std::size_t>(position, object->items.size());
  } else {
    std::shared_ptr<MenuObject> holder;
    std::size_t found = 0;
    // Locate also searches sub-menus, but the index it finds counts only in the menu that holds
    // the item. If that is another menu, or nothing is found, the new item is appended here.
    if (Locate(menu, position, false, &holder, &found) != nullptr && holder == object) index = found;
  }
  object->items.insert(object->items.begin() + static_cast<long>(index), item);
  return TRUE;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, MENUITEMINFOW* info) {
  MenuItem* item = Locate(menu, position, byPosition != FALSE);
  if (item == nullptr || info == nullptr) return FALSE;
  if ((info->fMask & (MIIM_TYPE | MIIM_FTYPE)) != 0) info->fType = item->type;
  if ((info->fMask & MIIM_STATE) != 0) info->fState = item->state;
  if ((info->fMask & MIIM_ID) != 0) info->wID = item->id;
  if ((info->fMask & MIIM_SUBMENU) != 0) info->hSubMenu = item->subMenu;
  if ((info->fMask & MIIM_DATA) != 0) info->dwItemData = item->data;
  if ((info->fMask & (MIIM_TYPE | MIIM_STRING)) != 0) {
    if (info->dwTypeData != nullptr && info->cch > 0) {
      // cch comes in as the buffer size with the terminator and goes out as the full text length
      // without it. For "&Close" and cch 4, "&Cl" is copied and cch becomes 6, which tells the
      // caller that the text was cut.
      std::size_t count = std::min<std::size_t>(item->text.size(), info->cch - 1);
      std::copy_n(item->text.begin(), count, info->dwTypeData);
      info->dwTypeData[count] = 0;
    }
    info->cch = static_cast<UINT>(item->text.size());
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT position, BOOL byPosition, const MENUITEMINFOW* info) {
  MenuItem* item = Locate(menu, position, byPosition != FALSE);
  if (item == nullptr || info == nullptr) return FALSE;
  ApplyInfo(*item, *info);
  return TRUE;
}

// Detaches the item from whichever menu holds it, which for a command may be a sub-menu. A
// sub-menu the item opens stays in the table; DeleteMenu destroys it as well.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::shared_ptr<MenuObject> holder;
  std::size_t index = 0;
  if (Locate(menu, position, (flags & MF_BYPOSITION) != 0, &holder, &index) == nullptr) return FALSE;
  holder->items.erase(holder->items.begin() + static_cast<long>(index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuItem* item = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return FALSE;
  // Copied first, since RemoveMenu erases the item that the pointer refers to.
  HMENU sub = item->subMenu;
  if (!RemoveMenu(menu, position, flags)) return FALSE;
  if (sub != nullptr) DestroyMenu(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  auto object = Find(menu);
  return object ? static_cast<int>(object->items.size()) : -1;
}

// Answers -1 for a bad position and for an item that opens a sub-menu, and 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position) {
  MenuItem* item = position >= 0 ? Locate(menu, static_cast<UINT>(position), true) : nullptr;
  if (item == nullptr || item->subMenu != nullptr) return static_cast<UINT>(-1);
  return item->type == MFT_SEPARATOR ? 0 : item->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuItem* item = position >= 0 ? Locate(menu, static_cast<UINT>(position), true) : nullptr;
  return item != nullptr ? item->subMenu : nullptr;
}

UINT GetMenuState(HMENU menu, UINT position, UINT flags) {
  MenuItem* item = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  return item != nullptr ? StateFlags(*item) : static_cast<UINT>(-1);
}

// Without a buffer answers the full length, otherwise the number of characters copied. One place
// is kept for the terminator, so "&Close" with a bufferLength of 4 gives "&Cl" and 3.
int GetMenuStringW(HMENU menu, UINT position, LPWSTR buffer, int bufferLength, UINT flags) {
  MenuItem* item = Locate(menu, position, (flags & MF_BYPOSITION) != 0);
  if (item == nullptr) return 0;
  if (buffer == nullptr || bufferLength <= 0) return static_cast<int>(item->text.size());
  int count = std::min<int>(static_cast<int>(item->text.size()), bufferLength - 1);
  std::copy_n(item->text.begin(), count, buffer);
  buffer[count] = 0;
  return count;
}

// Answers the earlier gray and disabled bits, so 0 means the item was enabled and only -1 means it
// was not found.
BOOL EnableMenuItem(HMENU menu, UINT position, UINT enable) {
  MenuItem* item = Locate(menu, position, (enable & MF_BYPOSITION) != 0);
  if (item == nullptr) return -1;
  UINT previous = item->state & (MF_GRAYED | MF_DISABLED);
  item->state = (item->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

DWORD CheckMenuItem(HMENU menu, UINT position, UINT check) {
  MenuItem* item = Locate(menu, position, (check & MF_BYPOSITION) != 0);
  if (item == nullptr) return static_cast<DWORD>(-1);
  DWORD previous = item->state & MF_CHECKED;
  item->state = (item->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

BOOL GetMenuItemRect(HWND window, HMENU menu, UINT position, LPRECT rect) {
  auto object = Find(menu);
  if (!object || rect == nullptr || position >= object->items.size()) return FALSE;
  // Menu-bar items stand side by side below the caption, each as wide as
  // its text and a margin; pop-up items are listed one under the other.
  RECT frame{};
  if (window != nullptr) GetWindowRect(window, &frame);
  LONG left = frame.left + kThickFrame;
  // The stored text is measured, ampersand included: "&File" is 5 characters and 12 + 7 * 5 = 47
  // wide, so the next item starts 47 further right.
  for (UINT i = 0; i < position; ++i) left += 12 + 7 * static_cast<LONG>(object->items[i].text.size());
  LONG top = frame.top + kThickFrame + kCaptionHeight;
  *rect = RECT{left, top, left + 12 + 7 * static_cast<LONG>(object->items[position].text.size()), top + kMenuBarHeight};
  return TRUE;
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return nullptr;
  MenuTable& table = Table();
  std::lock_guard<std::recursive_mutex> guard(table.lock);
  auto it = table.systemMenus.find(window);
  // Reverting forgets the stored menu and answers null; the next call without revert builds a
  // fresh one.
  if (revert) {
    if (it != table.systemMenus.end()) {
      DestroyMenu(it->second);
      table.systemMenus.erase(it);
    }
    return nullptr;
  }
  // The stored menu may have been destroyed through its handle, so IsMenu is asked before it is
  // handed out.
  if (it != table.systemMenus.end() && IsMenu(it->second)) return it->second;
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, SC_MOVE, u"&Move");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, SC_CLOSE, u"&Close");
  table.systemMenus[window] = menu;
  return menu;
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int, int, HWND owner, const TPMPARAMS*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  bool notify = (flags & TPM_NONOTIFY) == 0;
  if (notify) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  }
  // Like the real menu loop, what is waiting is handled before the menu
  // takes its answer.
  PumpPendingMessages();
  UINT command = 0;
  // With no responder the command stays 0, as if the menu had been dismissed.
  if (ModalResponder* responder = CurrentModalResponder()) command = responder->AnswerPopupMenu(menu, owner);
  if (command != 0 && !CommandOffered(menu, command)) command = 0;  // grayed or absent items cannot be chosen
  // The owner is checked again, as messages handled during the pump or the answer may have
  // destroyed it.
  if (notify && IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD the command itself is the result and no WM_COMMAND follows. Otherwise the
  // command is posted, not sent, so this call does not wait for the owner to handle it.
  if ((flags & TPM_RETURNCMD) != 0) return static_cast<BOOL>(command);
  if (command != 0 && notify && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  return command != 0 ? TRUE : FALSE;
}

// The unnamed number and the rectangle are ignored; x and y are passed on, but TrackPopupMenuEx
// does not use them.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
