/*
 * Keeps notification icons in a map keyed by window and id, and mirrors their tips in small files
 * under the user's machine folder. Shell_NotifyIconW checks the request, changes the map under the
 * lock and touches the file after releasing it. The files are a side record: failing to write one
 * does not change the answer. The functions in the test namespace read the same map, post an
 * icon's callback message as a click, and act out a restart of the shell.
 */
#include "platform/ui/ShellTray.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/MachineDirectory.h"
#include "platform/TextConversion.h"
#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/internal/WindowObject.h"
#include "platform/ui/testing/TrayShell.h"

namespace {

using platform::ui::test::TrayIcon;

struct TrayState {
  std::mutex lock;
  std::map<std::pair<HWND, UINT>, TrayIcon> icons;
};

TrayState& State() {
  static TrayState state;
  return state;
}

// users/<uid>/shell/tray/<pid>-<id>, or nothing without a machine directory.
std::optional<std::filesystem::path> RecordPath(UINT id) {
  // An exception while the path is built becomes "no record", so the tray call itself goes on.
  try {
    if (platform::MachineRoot().empty()) return std::nullopt;
    // The mkdir results are ignored, since the folders usually exist already; any other failure
    // shows when the file is opened.
    std::filesystem::path folder = platform::CurrentUserFolder() / "shell";
    ::mkdir(folder.c_str(), 0700);
    folder /= "tray";
    ::mkdir(folder.c_str(), 0700);
    return folder / (std::to_string(::getpid()) + "-" + std::to_string(id));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void WriteRecord(const TrayIcon& icon) {
  auto path = RecordPath(icon.id);
  if (!path) return;
  const std::string tip = platform::Utf16ToUtf8(icon.tip);
  // The tip is written beside the record and renamed over it, so a reader finds the old tip or the
  // new one, not half of one. A short write is not renamed into place.
  const std::filesystem::path temporary = path->string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool written = ::write(fd, tip.data(), tip.size()) == static_cast<ssize_t>(tip.size());
  ::close(fd);
  if (written) ::rename(temporary.c_str(), path->c_str());
}

void RemoveRecord(UINT id) {
  if (auto path = RecordPath(id)) ::unlink(path->c_str());
}

std::u16string TipOf(const NOTIFYICONDATAW& data) {
  std::u16string tip;
  // The field may be full without a closing zero, so its size bounds the loop too.
  for (std::size_t n = 0; n < std::size(data.szTip) && data.szTip[n] != 0; ++n) tip.push_back(data.szTip[n]);
  return tip;
}

// Fields without their flag keep their value: NIM_MODIFY with NIF_TIP alone changes the tip and
// leaves the message and the icon.
void Apply(TrayIcon& icon, const NOTIFYICONDATAW& data) {
  if ((data.uFlags & NIF_MESSAGE) != 0) icon.callbackMessage = data.uCallbackMessage;
  if ((data.uFlags & NIF_ICON) != 0) icon.icon = data.hIcon;
  if ((data.uFlags & NIF_TIP) != 0) icon.tip = TipOf(data);
}

}  // namespace

BOOL Shell_NotifyIconW(DWORD message, NOTIFYICONDATAW* data) {
  if (data == nullptr || data->cbSize < NOTIFYICONDATAW_V3_SIZE || !IsWindow(data->hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  TrayState& state = State();
  std::unique_lock<std::mutex> guard(state.lock);
  const auto key = std::make_pair(data->hWnd, data->uID);
  auto found = state.icons.find(key);
  TrayIcon record;
  switch (message) {
    case NIM_ADD: {
      // A second add of the same window and id fails and leaves the first icon as it was.
      if (found != state.icons.end()) return FALSE;
      TrayIcon icon{data->hWnd, data->uID, 0, nullptr, {}};
      Apply(icon, *data);
      state.icons.emplace(key, icon);
      record = icon;
      break;
    }
    case NIM_MODIFY:
      if (found == state.icons.end()) return FALSE;
      Apply(found->second, *data);
      // Copied because the map entry may be changed or gone once the lock is released for the file
      // work.
      record = found->second;
      break;
    case NIM_DELETE:
      if (found == state.icons.end()) return FALSE;
      state.icons.erase(found);
      guard.unlock();
      RemoveRecord(data->uID);
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
  guard.unlock();
  WriteRecord(record);
  return TRUE;
}

namespace platform::ui::test {

std::vector<TrayIcon> TrayIcons() {
  std::lock_guard<std::mutex> guard(State().lock);
  std::vector<TrayIcon> icons;
  for (const auto& [key, icon] : State().icons) icons.push_back(icon);
  return icons;
}

std::optional<TrayIcon> FindTrayIcon(HWND window, UINT id) {
  std::lock_guard<std::mutex> guard(State().lock);
  auto found = State().icons.find(std::make_pair(window, id));
  if (found == State().icons.end()) return std::nullopt;
  return found->second;
}

bool ClickTrayIcon(HWND window, UINT id, UINT mouseMessage) {
  auto icon = FindTrayIcon(window, id);
  // Zero means that no callback message was set, so there is nothing to post.
  if (!icon || icon->callbackMessage == 0) return false;
  return PostMessageW(window, icon->callbackMessage, id, mouseMessage) != FALSE;
}

void RestartTrayShell() {
  std::vector<UINT> ids;
  {
    // The ids are gathered before the map is emptied, as the file names are made from them. The
    // lock is released before any message goes out, because a window may answer by calling
    // Shell_NotifyIconW, which takes it again.
    std::lock_guard<std::mutex> guard(State().lock);
    for (const auto& [key, icon] : State().icons) ids.push_back(icon.id);
    State().icons.clear();
  }
  // The records go before the broadcast; afterwards this would delete those of icons just added
  // again.
  for (UINT id : ids) RemoveRecord(id);
  const UINT created = RegisterWindowMessageW(u"TaskbarCreated");
  for (const auto& window : AllWindowObjects()) {
    // Message-only windows are told as well as top-level ones; child windows and those being
    // destroyed are skipped.
    if (window->destroying || (!window->messageOnly && !IsTopLevel(*window))) continue;
    SendMessageW(window->handle, created, 0, 0);
  }
}

}  // namespace platform::ui::test
