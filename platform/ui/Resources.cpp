/*
 * Turns resource bytes of a module, or a .bmp file, into bitmaps and accelerator tables, and keeps
 * accelerator tables and dialog templates in one registry behind a mutex. Bitmap bytes pass
 * through ReadBitmapBytes into a BitmapObject, whose handle comes from InsertGdiObject.
 * Accelerator bytes are decoded and given to CreateAcceleratorTableW, which stores them under a
 * new handle; TranslateAcceleratorW later looks them up to match key messages. A dialog template
 * has to be registered under its module and number before it can be found.
 */
#include "platform/ui/Resources.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/PathArguments.h"
#include "platform/Resources.h"
#include "platform/WinError.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/gdi/BitmapBytes.h"
#include "platform/ui/gdi/GdiObjects.h"

using namespace platform::ui;

namespace {

using platform::ReadLittle16;
using Key = std::pair<HINSTANCE, int>;

struct Registry {
  std::mutex lock;
  std::map<Key, std::shared_ptr<DialogTemplate>> dialogs;
  std::map<HACCEL, std::vector<ACCEL>> tables;
  // Accelerator handles are plain numbers, not pointers to memory. The counter goes up by 4 with
  // each table, so the number of a destroyed table is not given out again.
  std::uintptr_t nextTable = 0x50000000;
};

Registry& TheRegistry() {
  // Allocated once and never freed, so the registry stays usable while other static objects are
  // destroyed at exit.
  static Registry* registry = new Registry();
  return *registry;
}

// The bytes of a resource the module holds; nothing (with the error of
// FindResourceW) when it holds none by that type and name.
std::optional<std::span<const unsigned char>> FindResourceBytes(HINSTANCE module, LPCWSTR name, LPCWSTR type) {
  HRSRC resource = FindResourceW(module, name, type);
  if (resource == nullptr) return std::nullopt;
  return std::span{static_cast<const unsigned char*>(LockResource(LoadResource(module, resource))),
                   SizeofResource(module, resource)};
}

// An accelerator resource: entries of four words (flags, key, command,
// padding); the flag 0x80 marks the last one.
std::vector<ACCEL> ReadAcceleratorEntries(std::span<const unsigned char> bytes) {
  constexpr std::size_t kEntrySize = 8;
  constexpr WORD kLastEntry = 0x80;
  std::vector<ACCEL> entries;
  // A trailing piece shorter than eight bytes is ignored, and the end of the bytes ends the table
  // even when no entry carries the last flag.
  for (std::size_t at = 0; at + kEntrySize <= bytes.size(); at += kEntrySize) {
    const WORD flags = ReadLittle16(&bytes[at]);
    // The last-entry mark is masked off, so flags of 0x83 are stored as 0x03.
    entries.push_back(ACCEL{static_cast<BYTE>(flags & 0x7F), ReadLittle16(&bytes[at + 2]), ReadLittle16(&bytes[at + 4])});
    if ((flags & kLastEntry) != 0) break;
  }
  return entries;
}

// A virtual-key entry needs the exact state of all three modifiers: one for Ctrl+S does not match
// Ctrl+Shift+S. A character entry compares the character itself and reads Alt from the message
// being WM_SYSCHAR; Shift and Ctrl are not checked for it.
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

// A .bmp file read whole; bitmap files larger than this are refused.
constexpr std::uintmax_t kLargestBitmapFile = 64u << 20;

HBITMAP LoadBitmapFile(LPCWSTR path) {
  std::filesystem::path native;
  if (!platform::ToNativePath(path, native)) return nullptr;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(native, error);
  // The size is checked before the buffer is allocated, so an oversized file costs no memory. A
  // file of exactly 64 MiB is still accepted.
  if (error || size > kLargestBitmapFile) {
    SetLastError(error ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_DATA);
    return nullptr;
  }
  std::ifstream file(native, std::ios::binary);
  std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
  // A short read fails as well, so a file that shrank after its size was taken is refused instead
  // of being decoded with zeros at its end.
  if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return nullptr;
  }
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = ReadBitmapBytes(bytes.data(), bytes.size());
  if (bitmap->surface == nullptr) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return static_cast<HBITMAP>(InsertGdiObject(bitmap));
}

}  // namespace

namespace platform::ui {

void RegisterDialogResource(HINSTANCE module, int id, const DialogTemplate& dialogTemplate) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // The template is copied, so the caller's own may go away. Registering the same module and
  // number again replaces the earlier copy.
  registry.dialogs[Key{module, id}] = std::make_shared<DialogTemplate>(dialogTemplate);
}

void ForgetResources(HINSTANCE module) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto& dialogs = registry.dialogs;
  // erase gives the iterator after the removed entry; the removed one can no longer be advanced.
  for (auto it = dialogs.begin(); it != dialogs.end();) it = it->first.first == module ? dialogs.erase(it) : std::next(it);
}

// The pointer is borrowed from the registry. It holds until the same module and number are
// registered again or ForgetResources drops the module.
const DialogTemplate* FindDialogResource(HINSTANCE module, int id) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  auto found = registry.dialogs.find(Key{module, id});
  return found != registry.dialogs.end() ? found->second.get() : nullptr;
}

}  // namespace platform::ui

HBITMAP LoadBitmapW(HINSTANCE module, LPCWSTR name) {
  auto bytes = FindResourceBytes(module, name, RT_BITMAP);
  if (!bytes) return nullptr;
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->surface = ReadBitmapBytes(bytes->data(), bytes->size());
  if (bitmap->surface == nullptr) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return static_cast<HBITMAP>(InsertGdiObject(bitmap));
}

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int width, int height, UINT flags) {
  // An icon asked for from a file passes this test by and ends in the type error below, since
  // files are read for bitmaps only.
  if (type == IMAGE_ICON && (flags & LR_LOADFROMFILE) == 0) {
    return LoadIconResource(module, name, width, height, (flags & LR_SHARED) != 0);
  }
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  // Width and height are not used for bitmaps, which keep the size they were stored with.
  if ((flags & LR_LOADFROMFILE) != 0) return LoadBitmapFile(name);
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
  // The entries are copied, so the caller keeps its array and may free it.
  registry.tables[table] = std::vector<ACCEL>(entries, entries + count);
  return table;
}

HACCEL LoadAcceleratorsW(HINSTANCE module, LPCWSTR name) {
  auto bytes = FindResourceBytes(module, name, RT_ACCELERATOR);
  if (!bytes) return nullptr;
  std::vector<ACCEL> entries = ReadAcceleratorEntries(*bytes);
  // Fewer than eight bytes give no entry. Refusing that here reports bad data, where
  // CreateAcceleratorTableW would report a bad parameter.
  if (entries.empty()) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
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
  // Copied so that the lock is free before SendMessageW runs the window's handler. A handler that
  // creates or destroys a table takes the same lock, which is not recursive.
  std::vector<ACCEL> entries;
  {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.tables.find(table);
    if (it == registry.tables.end()) return 0;
    entries = it->second;
  }
  // The first matching entry decides; later ones for the same key are not tried.
  for (const ACCEL& entry : entries) {
    if (!Matches(entry, *message)) continue;
    // A command whose item of the window's menu is grayed is not sent.
    HMENU menu = GetMenu(window);
    if (menu != nullptr) {
      UINT state = GetMenuState(menu, entry.cmd, MF_BYCOMMAND);
      // GetMenuState gives -1 for a command the menu does not hold, and such a command is still
      // sent. A grayed one answers 1 without sending, so the key counts as used.
      if (state != static_cast<UINT>(-1) && (state & (MF_GRAYED | MF_DISABLED)) != 0) return 1;
    }
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
    return 1;
  }
  return 0;
}
