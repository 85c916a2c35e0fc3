/*
 * Writes log lines to one file through a POSIX descriptor, where -1 means closed. OpenFile closes
 * the previous file, checks the name, opens the new one and writes the header. Write closes the
 * logger at the first failure, so later messages are dropped. The destructor closes what is still
 * open.
 */
#include "outside/Brannel/Logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

#include "outside/Brannel/RegistryKey.h"
#include "platform/MachineDirectory.h"

namespace {

// A bare file name that stays in its folder.
bool IsBareFileName(const CQString& name) {
  const std::u16string_view text = name.View();
  if (text.empty() || text == u"." || text == u"..") return false;
  for (WCHAR unit : text) {
    // A zero unit is refused as well, since it would end the path early when passed to open as a C
    // string.
    if (unit == u'/' || unit == u'\\' || unit == 0) return false;
  }
  return true;
}

std::filesystem::path LogFolder() {
  const std::filesystem::path folder = platform::CurrentUserFolder() / "logs";
  platform::EnsureFolder(folder, 0700);
  return folder;
}

}  // namespace

Logger::~Logger() { Close(); }

bool Logger::IsLoggingEnabledW(const CQString& area) const {
  if (area.IsEmpty()) return false;
  RegistryKey key;
  if (!key.OpenRegistryKey(RegistryKey::ROOT_QELVO_MACHINE, CQString(SWITCH_KEY), KEY_READ)) return false;
  return key.GetLongValue(area, 0) != 0;
}

bool Logger::OpenFile(const CQString& fileName, const CQString& header) {
  // Comes before the name check, so a refused name also leaves the logger closed.
  Close();
  if (!IsBareFileName(fileName)) return false;
  try {
    const std::filesystem::path path = LogFolder() / platform::NativePath(fileName.View());
    m_descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_descriptor < 0) return false;
    m_path = CQString(platform::WindowsPath(path));
  } catch (const std::exception&) {
    // No machine directory, or a user folder that is not private.
    Close();
    return false;
  }
  CQString line(header);
  line += CQString(u"\r\n");
  Write(line);
  // Write closes the file when it fails, so this is false if the header could not be written.
  return IsFileOpen();
}

CQString Logger::GetLogFolder() {
  try {
    return CQString(platform::WindowsPath(LogFolder()));
  } catch (const std::exception&) {
    return CQString();
  }
}

void Logger::Write(const CQString& text) {
  if (m_descriptor < 0) return;
  const std::string bytes = text.ToUtf8();
  size_t done = 0;
  // write may take only part of the bytes: if 60 of 100 go out, the next turn sends the remaining
  // 40.
  while (done < bytes.size()) {
    const ssize_t written = ::write(m_descriptor, bytes.data() + done, bytes.size() - done);
    if (written <= 0) {
      Close();
      return;
    }
    done += static_cast<size_t>(written);
  }
}

// May be called repeatedly; resetting the descriptor keeps the same number from being closed
// twice.
void Logger::Close() {
  if (m_descriptor >= 0) ::close(m_descriptor);
  m_descriptor = -1;
  m_path = CQString();
}
