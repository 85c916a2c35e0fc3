// The storage behind a mutex, event or section: one header page holding the
// object's shared state, followed (for a section) by the section's bytes.
//
// A named object's storage is its file in an objects folder (see
// NamedObjects.h), mapped MAP_SHARED by every process that holds it; each
// holder keeps a shared OFD lock on byte 0 of the file, and the one that
// finds no other holder (its exclusive lock succeeds) initialises the file
// and, when it leaves last, removes it. Within one process all handles to a
// name share one SharedObjectFile. An unnamed object's storage is anonymous
// shared memory (and a memfd for a section's bytes).
//
// Internal to the Windows layer.
#pragma once

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/NamedObjects.h"
#include "platform/WinTypes.h"

namespace platform {

class SharedObjectFile {
 public:
  // Room for the kind's state in the header page.
  static constexpr std::size_t kStateCapacity = 1024;

  // Fills the state of a newly started object (zeroed before the call).
  using Initialiser = std::function<void(void* state)>;

  struct OpenResult {
    std::shared_ptr<SharedObjectFile> file;  // null on failure (last error set)
    bool alreadyExisted = false;
  };

  // Opens the named object, or starts it when create is true and no process
  // holds it. dataSize is a section's size when it is started here; an
  // existing object keeps its own. The name is the full object name with
  // its optional "Global\" or "Local\" prefix.
  static OpenResult OpenNamed(NamedObjectKind kind, std::u16string_view name, bool create, std::uint64_t dataSize,
                              const Initialiser& initialise);

  static std::shared_ptr<SharedObjectFile> CreateUnnamed(NamedObjectKind kind, std::uint64_t dataSize,
                                                          const Initialiser& initialise);

  // What Create* and Open* of a kind share: a name (null or empty: none)
  // opens or starts the named object as OpenNamed does; without a name,
  // create makes an unnamed object and an open fails with
  // ERROR_INVALID_PARAMETER.
  static OpenResult Open(NamedObjectKind kind, LPCWSTR name, bool create, std::uint64_t dataSize,
                         const Initialiser& initialise);

  // The file for a name (without creating anything); empty with the last
  // error set when the name is invalid or no machine directory is set.
  static std::string PathFor(NamedObjectKind kind, std::u16string_view name);

  // Whether a file found at such a path may serve this user: a regular file
  // of this user that grants no group or other permission.
  static bool IsUsableFile(const struct stat& info);

  ~SharedObjectFile();
  SharedObjectFile(const SharedObjectFile&) = delete;
  SharedObjectFile& operator=(const SharedObjectFile&) = delete;

  void* State() const;
  NamedObjectKind Kind() const { return m_kind; }
  // The descriptor and offset at which a section's bytes can be mapped.
  int DataDescriptor() const { return m_dataFd; }
  std::uint64_t DataOffset() const { return m_dataOffset; }
  std::uint64_t DataSize() const { return m_dataSize; }

  // How many holds threads of this process have on the object (a mutex's
  // acquisitions); shared by all handles to it in this process.
  std::atomic<long>& HeldHere() { return m_heldHere; }

 private:
  SharedObjectFile() = default;
  struct Header;
  friend struct OpenAttempt;

  NamedObjectKind m_kind = NamedObjectKind::Event;
  std::string m_path;  // empty for an unnamed object
  int m_fd = -1;       // the object file (named objects)
  int m_dataFd = -1;   // where a section's bytes live (m_fd or a memfd)
  std::uint64_t m_device = 0;
  std::uint64_t m_inode = 0;
  Header* m_header = nullptr;
  std::size_t m_headerSize = 0;
  std::uint64_t m_dataOffset = 0;
  std::uint64_t m_dataSize = 0;
  std::atomic<long> m_heldHere{0};
};

}  // namespace platform
