/*
 * Implements shared memory sections and their views on top of SharedObjectFile, which supplies the
 * storage and a small state block seen by every process that opens the section. Creating or
 * opening a section wraps that storage in a SectionObject behind a handle; mapping looks the
 * handle up, checks the access and range, and calls mmap. Each view is then recorded by address in
 * a process-wide table, because UnmapViewOfFile receives only the address and munmap needs the
 * length. The record also holds a reference to the storage, so handle and views can be released in
 * any order.
 */
#include "platform/Sections.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "platform/HandleTable.h"
#include "platform/SharedObjectFile.h"

namespace {

using platform::NamedObjectKind;
using platform::SharedObjectFile;

// Lives in the object's shared header, so the protection chosen by whoever started the section
// also binds processes that open it by name later.
struct SectionState {
  std::uint32_t writable;
};

class SectionObject final : public platform::KernelObject {
 public:
  explicit SectionObject(std::shared_ptr<SharedObjectFile> file) : m_file(std::move(file)) {}
  const char* KindName() const override { return "section"; }
  const std::shared_ptr<SharedObjectFile>& File() const { return m_file; }
  bool Writable() const { return static_cast<const SectionState*>(m_file->State())->writable != 0; }

 private:
  std::shared_ptr<SharedObjectFile> m_file;
};

struct View {
  std::size_t length;
  std::shared_ptr<SharedObjectFile> file;  // keeps the section alive
};

struct ViewTable {
  std::mutex lock;
  std::map<std::uintptr_t, View> views;
};

ViewTable& Views() {
  static ViewTable* table = new ViewTable();  // never destroyed: views may be unmapped during exit
  return *table;
}

// Takes over the storage and gives the handle. A null file passes straight through, so the last
// error set by the failed open survives. On success the last error is set too, as a caller of
// CreateFileMappingW learns only from it that the name already existed.
HANDLE Insert(std::shared_ptr<SharedObjectFile> file, bool existed, bool create) {
  if (!file) return nullptr;
  HANDLE handle = platform::InsertHandle(std::make_shared<SectionObject>(std::move(file)));
  if (handle) SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
  if (file != INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_NOT_SUPPORTED);  // sections over files are not needed here
    return nullptr;
  }
  // Only the low byte holds the page protection; flags above it are dropped and have no effect
  // here.
  const DWORD access = protect & 0xFF;
  if (access != PAGE_READONLY && access != PAGE_READWRITE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::uint64_t size = (static_cast<std::uint64_t>(maximumSizeHigh) << 32) | maximumSizeLow;
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Runs only when the section is started. Creating a name that already exists leaves the first
  // creator's protection in force, whatever protect says.
  auto initialise = [access](void* memory) {
    static_cast<SectionState*>(memory)->writable = access == PAGE_READWRITE ? 1 : 0;
  };
  auto opened = SharedObjectFile::Open(NamedObjectKind::Section, name, true, size, initialise);
  return Insert(std::move(opened.file), opened.alreadyExisted, true);
}

// The desired access is not looked at here; MapViewOfFile checks each view against the section's
// protection.
HANDLE OpenFileMappingW(DWORD, BOOL, LPCWSTR name) {
  auto opened = SharedObjectFile::Open(NamedObjectKind::Section, name, false, 0, nullptr);
  return Insert(std::move(opened.file), opened.alreadyExisted, false);
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD desiredAccess, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto section = platform::LookupHandleAs<SectionObject>(mapping);
  if (!section) return nullptr;
  const auto& file = section->File();
  const bool writesShared = (desiredAccess & FILE_MAP_WRITE) != 0;
  // Write access wins when both bits are present, as in FILE_MAP_ALL_ACCESS with a copy bit added.
  // A copy-on-write view is allowed on a read-only section, since its writes never reach the
  // shared bytes.
  const bool copyOnWrite = !writesShared && (desiredAccess & FILE_MAP_COPY) != 0;
  if (writesShared && !section->Writable()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page <= 0 || offset % static_cast<std::uint64_t>(page) != 0) {
    SetLastError(ERROR_MAPPED_ALIGNMENT);
    return nullptr;
  }
  // The first test keeps the subtraction from wrapping below zero. With 10000 bytes and offset
  // 8192, 1808 remain: asking for 2000 fails, and asking for 0 maps those 1808.
  if (offset >= file->DataSize() || bytes > file->DataSize() - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::size_t length = bytes == 0 ? static_cast<std::size_t>(file->DataSize() - offset) : bytes;
  const int protection = writesShared || copyOnWrite ? PROT_READ | PROT_WRITE : PROT_READ;
  // A copy-on-write view's writes stay private to this process.
  const int sharing = copyOnWrite ? MAP_PRIVATE : MAP_SHARED;
  // DataOffset is zero or a whole number of pages, so adding the page-aligned offset still gives
  // mmap an aligned position.
  void* address = ::mmap(nullptr, length, protection, sharing, file->DataDescriptor(),
                         static_cast<off_t>(file->DataOffset() + offset));
  if (address == MAP_FAILED) {
    platform::SetLastErrorFromErrno();
    return nullptr;
  }
  ViewTable& table = Views();
  std::lock_guard<std::mutex> guard(table.lock);
  table.views.emplace(reinterpret_cast<std::uintptr_t>(address), View{length, file});
  return address;
}

BOOL UnmapViewOfFile(LPCVOID address) {
  View view;
  {
    ViewTable& table = Views();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.views.find(reinterpret_cast<std::uintptr_t>(address));
    if (it == table.views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    // The record leaves the table before munmap. Once the address is unmapped, another thread may
    // be given the same one by mmap, and its emplace would do nothing if the old record were still
    // there. Moving the view out also means the storage's last reference is dropped outside the
    // table lock.
    view = std::move(it->second);
    table.views.erase(it);
  }
  ::munmap(const_cast<void*>(address), view.length);
  return TRUE;  // the section goes with the view's reference when it was the last
}
