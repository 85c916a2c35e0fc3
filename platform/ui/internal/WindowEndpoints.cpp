/*
 * Carries window messages between processes of one user over Unix sockets, with the receiving and
 * the sending side both here. To receive, SetOutsideMessageFilter publishes a window,
 * ServeEndpoint accepts connections on a detached thread, and Serve reads a request, checks it and
 * hands it to SendMessageW. To send, FindPublishedWindow gives out a made-up handle for a class
 * name, which SendToPublishedWindow turns back into a socket path, connecting anew for each
 * message. Both sides share one table behind a mutex that is released before socket traffic or
 * SendMessageW starts.
 */
#include "platform/ui/internal/WindowEndpoints.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/AsciiText.h"
#include "platform/MachineDirectory.h"
#include "platform/WinError.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Window.h"
#include "platform/ui/internal/WindowObject.h"
#include "platform/ui/internal/WindowWire.h"

namespace platform::ui {

namespace {

// How long the owner waits for a connected peer's request.
constexpr int kRequestWaitMilliseconds = 5000;

// Owns one file descriptor and closes it on destruction; -1 means none. Copying is deleted because
// two owners would close the same number twice. Release gives the descriptor up without closing
// it.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }
  int Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
  }
  void Reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

// The user's endpoint folder, made 0700; null when it is not ours alone.
std::optional<std::filesystem::path> EndpointFolder() {
  try {
    if (platform::MachineRoot().empty()) return std::nullopt;
    std::filesystem::path folder = platform::CurrentUserFolder() / "windows";
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
    // An existing folder is accepted by mkdir's EEXIST, so its state is checked here. lstat does
    // not follow a symbolic link, so a link to a directory fails S_ISDIR, and the mask 077 rejects
    // a folder that grants group or others anything.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0) {
      return std::nullopt;
    }
    return folder;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// FNV-1a over the class name in upper case: class names compare without
// case, and a hash keeps the socket path short whatever the name.
std::string EndpointFileName(std::u16string_view className) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (char16_t unit : className) {
    const char16_t folded = platform::ascii::ToUpper(unit);
    // Each unit is hashed low byte first, then high byte. Publisher and finder must fold and hash
    // alike, or they would arrive at different paths for the same name.
    hash = (hash ^ (folded & 0xFF)) * 0x100000001b3ULL;
    hash = (hash ^ (folded >> 8)) * 0x100000001b3ULL;
  }
  // The name is "w" and 16 hex digits, 17 characters plus the ending zero, which fits in 24.
  char name[24];
  std::snprintf(name, sizeof name, "w%016llx", static_cast<unsigned long long>(hash));
  return name;
}

std::optional<sockaddr_un> SocketAddress(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // Equal length is refused too, because the copy below includes the ending zero.
  if (text.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

// The kernel supplies these credentials, so they don't depend on anything the peer sends. Both the
// accepting and the connecting side use this check.
bool PeerIsThisUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::geteuid();
}

void SetWaits(int fd, DWORD milliseconds) {
  timeval wait{};
  wait.tv_sec = static_cast<time_t>(milliseconds / 1000);
  wait.tv_usec = static_cast<suseconds_t>((milliseconds % 1000) * 1000);
  // A zero timeval would turn the time-out off and wait forever, so 0 milliseconds becomes 1. For
  // other values, 1500 gives 1 second and 500000 microseconds.
  if (wait.tv_sec == 0 && wait.tv_usec == 0) wait.tv_usec = 1000;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}

// Reads exactly size bytes; false on end, error or time-out (errno tells).
bool ReadAll(int fd, unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t got = ::recv(fd, bytes, size, 0);
    if (got == 0) {
      // An orderly close leaves errno untouched. Setting it keeps SendToPublishedWindow from
      // reading an old EAGAIN and reporting a time-out.
      errno = ECONNRESET;
      return false;
    }
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

bool WriteAll(int fd, const std::vector<unsigned char>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_NOSIGNAL makes a closed peer show up as an error return; otherwise SIGPIPE could end the
    // process. A short write is continued from where it stopped.
    const ssize_t put = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// Connects to an endpoint whose owner is this user; -1 when none listens.
int ConnectEndpoint(const std::filesystem::path& path) {
  auto address = SocketAddress(path);
  if (!address) return -1;
  Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.Get() < 0) return -1;
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0) return -1;
  if (!PeerIsThisUser(fd.Get())) return -1;
  // Release passes the descriptor to the caller; on the earlier returns the destructor closes it.
  return fd.Release();
}

// One published window of this process.
struct Endpoint {
  HWND window = nullptr;
  std::u16string className;
  std::filesystem::path path;
  // Lets Withdraw tell this endpoint's socket file from a later one at the same path.
  ino_t inode = 0;
  // Guarded by the table's lock, since SetOutsideMessageFilter changes it while the endpoint's
  // thread reads it.
  std::set<UINT> allowed;
  Descriptor listener;
  // The two ends of a pipe whose only use is to get the endpoint's thread out of poll.
  Descriptor wakeRead;
  Descriptor wakeWrite;
};

// A window of another process that FindPublishedWindow answered.
struct RemoteWindow {
  std::u16string className;
  std::filesystem::path path;
};

struct EndpointTable {
  std::mutex lock;
  std::map<HWND, std::shared_ptr<Endpoint>> published;
  std::map<HWND, RemoteWindow> remote;
  std::map<std::filesystem::path, HWND> remoteByPath;
  // Handles run 0x4000000000000002, 0x4000000000000006 and so on: bit 62 is set and the step of 4
  // keeps the low two bits at 10. Numbers are not reused, and entries stay in the table, so a
  // handle stands for a name and path, not for an open connection.
  std::uintptr_t nextRemote = (std::uintptr_t{1} << 62) | 2;
};

EndpointTable& Table() {
  static auto* table = new EndpointTable();  // lives past the end of main for endpoint threads
  return *table;
}

bool TakesFromOutside(const std::shared_ptr<Endpoint>& endpoint, UINT message) {
  std::lock_guard<std::mutex> guard(Table().lock);
  return endpoint->allowed.count(message) != 0;
}

// Reads the fixed head, then the name, then the data, in that order because the head gives the
// sizes of the other two. A failed read or a bad head yields Refused before the window is looked
// at.
WireAnswer Serve(const std::shared_ptr<Endpoint>& endpoint, int fd) {
  unsigned char head[kWireRequestHeadBytes];
  if (!ReadAll(fd, head, sizeof head)) return {WireStatus::Refused, 0};
  std::uint32_t nameUnits = 0;
  std::uint32_t dataBytes = 0;
  std::optional<WireRequest> request = DecodeRequestHead(head, nameUnits, dataBytes);
  if (!request) return {WireStatus::Refused, 0};
  // The size is widened before doubling, so the product cannot wrap in 32 bits.
  std::vector<unsigned char> nameBytes(static_cast<std::size_t>(nameUnits) * 2);
  if (!nameBytes.empty() && !ReadAll(fd, nameBytes.data(), nameBytes.size())) return {WireStatus::Refused, 0};
  // Exactly the stated size, so reading past it is caught.
  std::unique_ptr<unsigned char[]> data(new unsigned char[dataBytes == 0 ? 1 : dataBytes]);
  if (dataBytes > 0 && !ReadAll(fd, data.get(), dataBytes)) return {WireStatus::Refused, 0};
  // The path holds just a hash of the name, so the full name is compared to rule out another name
  // with the same hash.
  if (!EqualNoCase(DecodeClassName(nameBytes.data(), nameUnits), endpoint->className)) {
    return {WireStatus::NoWindow, 0};
  }
  if (!IsWindow(endpoint->window)) return {WireStatus::NoWindow, 0};
  // WM_NULL is answered before the filter is consulted and without calling the window, which lets
  // FindPublishedWindow use it as a probe.
  if (request->message == WM_NULL) return {WireStatus::Delivered, 0};
  if (!TakesFromOutside(endpoint, request->message)) return {WireStatus::Refused, 0};
  LRESULT result = 0;
  if (request->message == WM_COPYDATA) {
    COPYDATASTRUCT copy{static_cast<ULONG_PTR>(request->copyDataTag), dataBytes,
                        dataBytes == 0 ? nullptr : data.get()};
    // The call blocks this thread until the window has handled the message. The structure and its
    // data live only until Serve returns, so a window procedure that needs the bytes later must
    // copy them.
    result = SendMessageW(endpoint->window, WM_COPYDATA, static_cast<WPARAM>(request->wParam),
                          reinterpret_cast<LPARAM>(&copy));
  } else {
    result = SendMessageW(endpoint->window, request->message, static_cast<WPARAM>(request->wParam),
                          static_cast<LPARAM>(request->lParam));
  }
  return {WireStatus::Delivered, static_cast<std::int64_t>(result)};
}

// The shared pointer is taken by value so the endpoint and its descriptors outlive their removal
// from the table. One peer is served at a time, and further connections wait in the listen
// backlog.
void ServeEndpoint(std::shared_ptr<Endpoint> endpoint) {
  for (;;) {
    pollfd waits[2] = {{endpoint->listener.Get(), POLLIN, 0}, {endpoint->wakeRead.Get(), POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a withdrawn endpoint stops even when connections are
    // waiting.
    if (waits[1].revents != 0) return;
    Descriptor peer(::accept4(endpoint->listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (peer.Get() < 0) continue;
    if (!PeerIsThisUser(peer.Get())) continue;  // another user's process: closed unanswered
    SetWaits(peer.Get(), kRequestWaitMilliseconds);
    WriteAll(peer.Get(), EncodeAnswer(Serve(endpoint, peer.Get())));
  }
}

bool Publish(const std::shared_ptr<Endpoint>& endpoint) {
  auto folder = EndpointFolder();
  if (!folder) return false;
  endpoint->path = *folder / EndpointFileName(endpoint->className);
  auto address = SocketAddress(endpoint->path);
  if (!address) return false;
  // A live endpoint keeps its name; a file left by a killed process is replaced.
  Descriptor live(ConnectEndpoint(endpoint->path));
  // Something of this user accepted the connection, so the name is in use and its socket file must
  // be left alone.
  if (live.Get() >= 0) return false;
  ::unlink(endpoint->path.c_str());
  endpoint->listener.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (endpoint->listener.Get() < 0) return false;
  // bind creates the socket file under the umask, so 077 denies group and others from the start.
  // The umask belongs to the whole process, hence it is put back at once.
  const mode_t previous = ::umask(077);
  const int bound = ::bind(endpoint->listener.Get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address);
  ::umask(previous);
  if (bound != 0 || ::listen(endpoint->listener.Get(), 64) != 0) return false;
  struct stat info {};
  if (::lstat(endpoint->path.c_str(), &info) == 0) endpoint->inode = info.st_ino;
  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) return false;
  endpoint->wakeRead.Reset(wake[0]);
  endpoint->wakeWrite.Reset(wake[1]);
  // Started last, when every descriptor the thread polls is in place. The detached thread holds
  // its own reference to the endpoint.
  std::thread(ServeEndpoint, endpoint).detach();
  return true;
}

// Stops the endpoint's thread and removes its file when it is still ours.
// The thread is not joined: it may be waiting for the window's own thread,
// which is the caller.
void Withdraw(const std::shared_ptr<Endpoint>& endpoint) {
  // The write end is set just before the thread starts, so without it there is no thread to stop.
  if (endpoint->wakeWrite.Get() < 0) return;
  struct stat info {};
  if (::lstat(endpoint->path.c_str(), &info) == 0 && info.st_ino == endpoint->inode) ::unlink(endpoint->path.c_str());
  const char wake = 1;
  [[maybe_unused]] ssize_t written = ::write(endpoint->wakeWrite.Get(), &wake, 1);
}

// Parameters cross as plain numbers, and a pointer among them would mean nothing in the other
// process. WM_COPYDATA can pass because its block is copied into the request; messages from
// WM_USER up pass whatever they hold.
bool CanLeaveProcess(UINT message) {
  return message >= WM_USER || message == WM_NULL || message == WM_CLOSE || message == WM_COMMAND ||
         message == WM_COPYDATA;
}

}  // namespace

// An already published window just has its allowed set changed. Without an endpoint, MSGFLT_ALLOW
// goes on to publish one, while the other actions have nothing to undo and succeed.
bool SetOutsideMessageFilter(HWND window, UINT message, DWORD action) {
  auto object = FindWindowObject(window);
  if (!object) return false;
  if (!object->messageOnly && !IsTopLevel(*object)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  EndpointTable& table = Table();
  std::shared_ptr<Endpoint> endpoint;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.published.find(window);
    if (found != table.published.end()) endpoint = found->second;
    if (endpoint && action == MSGFLT_ALLOW) {
      endpoint->allowed.insert(message);
      return true;
    }
    if (endpoint && action == MSGFLT_DISALLOW) {
      endpoint->allowed.erase(message);
      return true;
    }
    if (action == MSGFLT_RESET) {
      // Only the table entry goes under the lock; the file and pipe work of Withdraw follows once
      // it is released.
      if (endpoint) table.published.erase(window);
    } else if (action != MSGFLT_ALLOW) {
      return true;
    }
  }
  if (action == MSGFLT_RESET) {
    if (endpoint) Withdraw(endpoint);
    return true;
  }
  endpoint = std::make_shared<Endpoint>();
  endpoint->window = window;
  endpoint->className = ClassNameOf(window);
  endpoint->allowed.insert(message);
  // The window enters the table only after publishing succeeded, so table entries have a running
  // endpoint thread behind them at that point.
  if (!Publish(endpoint)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  std::lock_guard<std::mutex> guard(table.lock);
  table.published[window] = endpoint;
  return true;
}

void WithdrawWindowEndpoint(HWND window) {
  std::shared_ptr<Endpoint> endpoint;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    auto found = Table().published.find(window);
    // A window that was never published has no entry, so calling this for one does nothing.
    if (found == Table().published.end()) return;
    endpoint = found->second;
    Table().published.erase(found);
  }
  Withdraw(endpoint);
}

// Reserves or reuses a handle for the name first, then probes the endpoint with WM_NULL. If the
// probe fails the caller gets null but the entry stays, so a later successful search returns the
// same handle.
HWND FindPublishedWindow(std::u16string_view className) {
  if (className.empty() || className.size() > kMaxClassNameUnits) return nullptr;
  auto folder = EndpointFolder();
  if (!folder) return nullptr;
  const std::filesystem::path path = *folder / EndpointFileName(className);
  EndpointTable& table = Table();
  HWND handle = nullptr;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    // A window of this process is not found through its own endpoint.
    for (const auto& [published, endpoint] : table.published) {
      if (endpoint->path == path) return nullptr;
    }
    auto known = table.remoteByPath.find(path);
    // The same path under a different name means the hashes collided. That name gets a handle of
    // its own and takes over the path entry, while the older handle stays in the remote map.
    if (known != table.remoteByPath.end() && EqualNoCase(table.remote[known->second].className, className)) {
      handle = known->second;
    } else {
      handle = reinterpret_cast<HWND>(table.nextRemote);
      table.nextRemote += 4;
      table.remote[handle] = RemoteWindow{std::u16string(className), path};
      table.remoteByPath[path] = handle;
    }
  }
  LRESULT ignored = 0;
  // Must run after the table lock is released: SendToPublishedWindow takes the same mutex, which
  // is not recursive, and would deadlock.
  if (!SendToPublishedWindow(handle, WM_NULL, 0, 0, kRequestWaitMilliseconds, &ignored)) return nullptr;
  return handle;
}

bool IsPublishedWindowHandle(HWND window) {
  std::lock_guard<std::mutex> guard(Table().lock);
  return Table().remote.count(window) != 0;
}

bool SendToPublishedWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMilliseconds,
                           LRESULT* result) {
  RemoteWindow remote;
  {
    std::lock_guard<std::mutex> guard(Table().lock);
    auto found = Table().remote.find(window);
    if (found == Table().remote.end()) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    // Copied out so that the lock is not held during the socket wait.
    remote = found->second;
  }
  if (!CanLeaveProcess(message)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  WireRequest request;
  request.message = message;
  request.wParam = wParam;
  request.className = remote.className;
  if (message == WM_COPYDATA) {
    const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // A null data pointer is accepted only with a size of 0. The limit is tested before the bytes
    // are copied into the request.
    if (copy == nullptr || copy->cbData > kMaxCopyDataBytes || (copy->cbData > 0 && copy->lpData == nullptr)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return false;
    }
    request.copyDataTag = copy->dwData;
    const auto* bytes = static_cast<const unsigned char*>(copy->lpData);
    request.data.assign(bytes, bytes + copy->cbData);
  } else {
    request.lParam = static_cast<std::uint64_t>(lParam);
  }
  Descriptor fd(ConnectEndpoint(remote.path));
  if (fd.Get() < 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  SetWaits(fd.Get(), timeoutMilliseconds);
  unsigned char answerBytes[kWireAnswerBytes];
  if (!WriteAll(fd.Get(), EncodeRequest(request)) || !ReadAll(fd.Get(), answerBytes, sizeof answerBytes)) {
    // EAGAIN and EWOULDBLOCK are what the socket reports when the waits set by SetWaits run out.
    // Other errors, including a peer that closed without answering, count as the window being
    // gone.
    SetLastError(errno == EAGAIN || errno == EWOULDBLOCK ? ERROR_TIMEOUT : ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  std::optional<WireAnswer> answer = DecodeAnswer(answerBytes);
  // An answer that cannot be decoded is treated like a missing window.
  if (!answer || answer->status == WireStatus::NoWindow) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if (answer->status == WireStatus::Refused) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Written only on delivery, so after a failure the caller's variable keeps its old value. Null
  // is allowed when the result isn't wanted.
  if (result != nullptr) *result = static_cast<LRESULT>(answer->result);
  return true;
}

}  // namespace platform::ui
