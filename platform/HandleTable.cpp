#include "platform/HandleTable.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Table {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Values step by 4 like Windows handles, start above 0 and never wrap back
  // to -1 (INVALID_HANDLE_VALUE) in practice.
  std::uintptr_t next = 4;
};

Table& GetTable() {
  static Table* table = new Table();  // never destroyed: handles may be closed during exit
  return *table;
}

}  // namespace

HANDLE InsertHandle(std::shared_ptr<KernelObject> object) {
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  std::uintptr_t value = table.next;
  table.next += 4;
  table.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == table.objects.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

bool RemoveHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> removed;
  {
    Table& table = GetTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    if (it == table.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    removed = std::move(it->second);
    table.objects.erase(it);
  }
  // The close hook runs here, outside the table's lock, so it may itself
  // open or close handles.
  removed.reset();
  return true;
}

std::size_t OpenHandleCount() {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.objects.size();
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) { return platform::RemoveHandle(handle) ? TRUE : FALSE; }
