/*
 * Keeps lists of dropped file names under made-up handles in one map guarded by g_lock. MakeDrop
 * stores the names and the drop point, the query functions read them by handle, and DragFinish
 * removes the entry. After that the handle is unknown, and queries answer zero or FALSE.
 */
#include "platform/ui/Shell.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/ui/Window.h"
#include "platform/ui/internal/DropFiles.h"

namespace {

struct Drop {
  std::vector<std::u16string> files;
  POINT point{};
};

std::mutex g_lock;
std::map<HDROP, Drop>& Drops() {
  static auto* drops = new std::map<HDROP, Drop>();
  return *drops;
}
std::uintptr_t g_next = 0x60000000;

}  // namespace

namespace platform::ui {

HDROP MakeDrop(const std::vector<std::u16string>& files, POINT point) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto handle = reinterpret_cast<HDROP>(g_next);
  g_next += 4;
  Drops()[handle] = Drop{files, point};
  return handle;
}

bool DropAlive(HDROP drop) {
  std::lock_guard<std::mutex> guard(g_lock);
  return Drops().count(drop) != 0;
}

}  // namespace platform::ui

void DragAcceptFiles(HWND window, BOOL accept) {
  // The style is read first so that only the accept bit changes.
  LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  SetWindowLongW(window, GWL_EXSTYLE,
                 accept ? (exStyle | static_cast<LONG>(WS_EX_ACCEPTFILES))
                        : (exStyle & ~static_cast<LONG>(WS_EX_ACCEPTFILES)));
}

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR buffer, UINT bufferLength) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Drops().find(drop);
  if (it == Drops().end()) return 0;
  const auto& files = it->second.files;
  // Tested before the range check, which would answer 0 for this index.
  if (index == 0xFFFFFFFF) return static_cast<UINT>(files.size());
  if (index >= files.size()) return 0;
  const std::u16string& name = files[index];
  if (buffer == nullptr) return static_cast<UINT>(name.size());
  if (bufferLength == 0) return 0;
  // One place is kept for the closing zero, so a longer name is cut: a buffer of 5 takes "note"
  // from "notes.txt" and answers 4. A length of 0 was turned away above, as subtracting 1 would
  // wrap around.
  std::size_t count = std::min<std::size_t>(name.size(), bufferLength - 1);
  std::copy_n(name.begin(), count, buffer);
  buffer[count] = 0;
  return static_cast<UINT>(count);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = Drops().find(drop);
  if (it == Drops().end() || point == nullptr) return FALSE;
  *point = it->second.point;
  return TRUE;
}

void DragFinish(HDROP drop) {
  std::lock_guard<std::mutex> guard(g_lock);
  Drops().erase(drop);
}
