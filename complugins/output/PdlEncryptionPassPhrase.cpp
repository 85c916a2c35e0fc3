/*
 * Reads the pass phrase from a file of the machine directory and hands it over only after the file
 * and its text have passed the checks. Load opens the path once, then judges and reads through
 * that one descriptor, so the file checked is the file read. Refusals go through Failure, which
 * gives the setting's name, the path and a reason but not the bytes read. Descriptor and buffer
 * clean up in their destructors, so an early return needs no steps of its own.
 */
#include "complugins/output/PdlEncryptionPassPhrase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/MachineDirectory.h"

namespace PdlEncryptionPassPhrase {

namespace {

// The file's bytes are wiped from the stack buffer when it goes.
struct WipedBuffer {
  std::array<char, 64> bytes{};
  ~WipedBuffer() {
    // volatile keeps the compiler from dropping writes to memory that is about to go.
    volatile char* p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) p[i] = 0;
  }
};

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

CQString Failure(const std::string& path, const char* what) {
  CQString text("The setting ");
  text += CQString(SETTING_NAME);
  text += CQString(" (");
  text += CQString(path.c_str());
  text += CQString(") ");
  text += CQString(what);
  return text;
}

}  // namespace

bool IsValidPhrase(std::string_view text) {
  if (text.size() != static_cast<std::size_t>(PHRASE_LENGTH)) return false;
  for (char c : text) {
    if (c < '!' || c > '~') return false;
  }
  return true;
}

bool Load(CQString& phrase, CQString& error) {
  phrase.Empty();
  error.Empty();
  std::string path;
  try {
    path = platform::MachinePath(SETTING_PATH).string();
  } catch (const std::exception&) {
    error = Failure(SETTING_PATH, "cannot be read: no machine directory is set");
    return false;
  }
  Descriptor file;
  // O_NOFOLLOW makes a link as the last path part fail here, and O_NONBLOCK keeps the open from
  // waiting on a pipe that has no writer.
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (file.fd < 0) {
    error = Failure(path, errno == ENOENT ? "is missing" : "cannot be opened (it must be a regular file, not a link)");
    return false;
  }
  struct stat status {};
  if (::fstat(file.fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = Failure(path, "is not a regular file");
    return false;
  }
  // Mode 0640 is refused because 0640 & 077 is 040; 0600 and 0400 leave 0.
  if (status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
    error = Failure(path, "may be readable and writable by its owner only (mode 0600)");
    return false;
  }
  WipedBuffer buffer;
  std::size_t size = 0;
  while (size < buffer.bytes.size()) {
    const ssize_t got = ::read(file.fd, buffer.bytes.data() + size, buffer.bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = Failure(path, "cannot be read");
      return false;
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  std::string_view text(buffer.bytes.data(), size);
  // A file of 30 bytes ending in a line feed becomes 29; one ending in CR LF has 31 and is refused
  // below.
  if (text.size() == static_cast<std::size_t>(PHRASE_LENGTH) + 1 && text.back() == '\n') text.remove_suffix(1);
  if (!IsValidPhrase(text)) {
    error = Failure(path, "must hold exactly 29 printable ASCII characters without blanks");
    return false;
  }
  phrase = CQString(std::u16string(text.begin(), text.end()));
  return true;
}

}  // namespace PdlEncryptionPassPhrase
