#include "platform/AsciiText.h"
#include "platform/Modules.h"

#include <dlfcn.h>
#include <link.h>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/DataModuleImage.h"
#include "platform/MachineDirectory.h"
#include "platform/ModuleRegistry.h"
#include "platform/TextConversion.h"
#include "platform/TrustedModuleFile.h"

namespace {

// The table never calls into the dynamic loader while holding its lock:
// loading and unloading run module constructors and destructors under the
// loader's own lock, and those may call back into this table.

struct ModuleRecord {
  void* library = nullptr;  // the dlopen handle (RTLD_DEFAULT for the program); null for a module loaded as data
  const struct link_map* map = nullptr;
  std::string path;         // native path of the file
  // A module loaded as data: what was read of its file, and which file
  // content that was (a second data load of the same content shares the
  // record). Its references are counted in loads like any other; there is
  // no dlopen reference behind them.
  std::shared_ptr<const platform::DataModuleImage> data;
  platform::TrustedModuleFile::Identity dataFile;
  // The references that callers hold (loads and counted handle lookups),
  // each one dlopen reference of this table's. A record that counts none was
  // made by a lookup of a module that something else loaded (a library the
  // module uses, or a module asking for its own handle while it is being
  // loaded): it holds one reference of its own, so that its handle never
  // goes stale, and the first load or counted lookup takes that reference
  // over, after which the module unloads with its last FreeLibrary.
  long loads = 0;
  bool permanent = false;   // never closed: the program or a pinned module
};

struct ModuleTable {
  std::mutex lock;
  std::map<std::uintptr_t, ModuleRecord> records;
  std::uintptr_t next = 0x10000;
  std::uintptr_t program = 0;
};

ModuleTable& Table() {
  static ModuleTable* table = new ModuleTable();  // never destroyed: modules are freed during exit
  return *table;
}

thread_local std::string t_lastLoadError;

// Counts one more caller's reference on the record, which arrives as the
// dlopen reference `library`. Answers the reference to close: the new one
// when the record needs no more (it is permanent, or the record's own
// reference becomes the caller's), else null. The table's lock is held.
void* CountReference(ModuleRecord& record, void* library) {
  if (record.permanent) return library;
  return record.loads++ == 0 ? library : nullptr;
}

HMODULE AsHandle(std::uintptr_t id) { return reinterpret_cast<HMODULE>(id); }
std::uintptr_t AsId(HMODULE module) { return reinterpret_cast<std::uintptr_t>(module); }

// The loader lists the program first.
const struct link_map* ProgramMap() { return _r_debug.r_map; }

std::string ProgramPath() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

const struct link_map* LinkMapOf(void* library) {
  struct link_map* map = nullptr;
  if (::dlinfo(library, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  return map;
}

const struct link_map* LinkMapHolding(const void* address) {
  return static_cast<const struct link_map*>(platform::LoaderObjectHolding(address));
}

std::uintptr_t AddRecord(ModuleTable& table, ModuleRecord record) {
  const std::uintptr_t id = table.next;
  table.next += 0x10000;
  table.records.emplace(id, std::move(record));
  return id;
}

// The program's record, made on first use; the table's lock is held.
std::uintptr_t ProgramId(ModuleTable& table) {
  if (table.program == 0) {
    ModuleRecord record;
    record.library = RTLD_DEFAULT;
    record.map = ProgramMap();
    record.path = ProgramPath();
    record.permanent = true;
    table.program = AddRecord(table, std::move(record));
  }
  return table.program;
}

// A copy of a module's record (null: the program); false with
// ERROR_INVALID_HANDLE for a handle that is unknown or freed.
bool CopyRecord(HMODULE module, ModuleRecord& copy) {
  ModuleTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = table.records.find(module ? AsId(module) : ProgramId(table));
  if (it == table.records.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  copy = it->second;
  return true;
}

template <typename Match>
std::uintptr_t FindRecord(ModuleTable& table, Match match) {
  for (auto& [key, record] : table.records) {
    if (match(record)) return key;
  }
  return 0;
}

struct NameSearch {
  std::u16string fileName;          // compared without case, or
  std::filesystem::path wholePath;  // compared after resolving links
  std::string found;
};

int VisitLoadedObject(struct dl_phdr_info* info, std::size_t, void* context) {
  auto& search = *static_cast<NameSearch*>(context);
  if (!info->dlpi_name || !*info->dlpi_name) return 0;
  bool matches = false;
  if (!search.wholePath.empty()) {
    std::error_code error;
    matches = std::filesystem::weakly_canonical(info->dlpi_name, error) == search.wholePath;
  } else {
    matches = platform::ascii::EqualNoCase(
        platform::Utf8ToUtf16(std::filesystem::path(info->dlpi_name).filename().string()), search.fileName);
  }
  if (matches) search.found = info->dlpi_name;
  return matches ? 1 : 0;
}

// The path of the loaded object whose file matches the name, or empty.
std::string FindLoadedObject(LPCWSTR moduleName) {
  NameSearch search;
  const std::filesystem::path native = platform::NativePath(std::u16string_view(moduleName));
  if (native.has_parent_path()) {
    std::error_code error;
    search.wholePath = std::filesystem::weakly_canonical(native, error);
  } else {
    search.fileName = platform::Utf8ToUtf16(native.filename().string());
    if (search.fileName.find(u'.') == std::u16string::npos) search.fileName += u".dll";
  }
  ::dl_iterate_phdr(VisitLoadedObject, &search);
  return search.found;
}

// Fails a load: null, with the last error and the reason for LastModuleLoadError.
HMODULE FailLoad(DWORD error, std::string reason) {
  t_lastLoadError = std::move(reason);
  SetLastError(error);
  return nullptr;
}

// Loads a checked file as data: its resources are read from the file, and
// nothing of it is mapped or run. The same file content already loaded as
// data is answered with its record, counted once more.
HMODULE LoadAsData(const std::filesystem::path& path, const platform::TrustedModuleFile& file) {
  ModuleTable& table = Table();
  const auto sameFile = [&](const ModuleRecord& record) {
    return record.data && record.dataFile == file.FileIdentity();
  };
  {
    std::lock_guard<std::mutex> guard(table.lock);
    if (const std::uintptr_t id = FindRecord(table, sameFile)) {
      ++table.records[id].loads;
      return AsHandle(id);
    }
  }
  std::string why;
  std::shared_ptr<const platform::DataModuleImage> image = platform::DataModuleImage::Read(file, why);
  if (!image) return FailLoad(ERROR_BAD_EXE_FORMAT, path.string() + ": " + why);
  std::lock_guard<std::mutex> guard(table.lock);
  // Another thread may have read the same file meanwhile: one record serves both.
  if (const std::uintptr_t id = FindRecord(table, sameFile)) {
    ++table.records[id].loads;
    return AsHandle(id);
  }
  ModuleRecord record;
  record.path = path.string();
  record.loads = 1;
  record.data = std::move(image);
  record.dataFile = file.FileIdentity();
  return AsHandle(AddRecord(table, std::move(record)));
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR fileName, HANDLE, DWORD flags) {
  if (!fileName || !*fileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::filesystem::path path = platform::NativePath(std::u16string_view(fileName));
  if (!path.is_absolute()) {
    return FailLoad(ERROR_MOD_NOT_FOUND,
                    path.string() + ": not an absolute path; libraries are loaded by absolute path only");
  }
  const platform::TrustedModuleFile file(path);
  if (!file.IsTrusted()) return FailLoad(file.Error(), file.Reason());
  if (flags & LOAD_LIBRARY_AS_DATAFILE) return LoadAsData(path, file);
  // A module the process already has under this name (or as this same file)
  // is answered as it is, without opening the path again: a file replaced
  // since it was loaded does not change the loaded module.
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  const bool alreadyLoaded = library != nullptr;
  if (!alreadyLoaded) {
    ::dlerror();  // the miss above is no error of anyone's
    library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      const char* reason = ::dlerror();
      std::string text = reason ? reason : "cannot load";
      const bool missing = text.find("cannot open shared object file") != std::string::npos;
      return FailLoad(missing ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT, std::move(text));
    }
  }
  const struct link_map* map = LinkMapOf(library);
  if (!alreadyLoaded && (!map || !file.IsMappedAt(map->l_addr))) {
    ::dlclose(library);
    return FailLoad(ERROR_ACCESS_DENIED, path.string() + ": refused: the file was replaced while it was loaded");
  }
  void* surplus = nullptr;
  std::uintptr_t id = 0;
  {
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    id = FindRecord(table, [&](const ModuleRecord& record) { return !record.data && record.map == map; });
    if (id != 0) {
      surplus = CountReference(table.records[id], library);
    } else {
      ModuleRecord record;
      record.library = library;
      record.map = map;
      record.path = map && map->l_name && *map->l_name ? std::string(map->l_name) : path.string();
      record.loads = 1;
      id = AddRecord(table, std::move(record));
    }
  }
  if (surplus) ::dlclose(surplus);
  return AsHandle(id);
}

HMODULE LoadLibraryW(LPCWSTR fileName) { return LoadLibraryExW(fileName, nullptr, 0); }

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  ModuleRecord record;
  if (!CopyRecord(module, record)) return nullptr;
  // No name, an ordinal, or a module loaded as data, which has no code to find.
  if (!procName || (reinterpret_cast<std::uintptr_t>(procName) >> 16) == 0 || record.data) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = ::dlsym(record.library, procName);
  // dlsym also looks through the module's own dependencies; a Windows module
  // answers only for what it exports itself.
  if (!symbol || LinkMapHolding(symbol) != record.map) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

BOOL FreeLibrary(HMODULE module) {
  void* library = nullptr;
  {
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto it = table.records.find(AsId(module));
    if (it == table.records.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    // A permanent record, or one that no caller counted: nothing to give back.
    if (it->second.permanent || it->second.loads == 0) return TRUE;
    library = it->second.library;
    // A module loaded as data lets its bytes go with its record.
    if (--it->second.loads == 0) table.records.erase(it);
  }
  if (library) ::dlclose(library);
  return TRUE;
}

HMODULE GetModuleHandleW(LPCWSTR moduleName) {
  HMODULE module = nullptr;
  return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName, &module) ? module : nullptr;
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR moduleName, HMODULE* module) {
  if (!module) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *module = nullptr;
  // Find the loader's object, and take one reference to it (spare) that a
  // new record or a counted handle can keep.
  const struct link_map* map = ProgramMap();
  void* spare = nullptr;
  if (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) {
    map = moduleName ? LinkMapHolding(moduleName) : nullptr;
    if (map && map != ProgramMap()) spare = ::dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD);
    if (!map || (map != ProgramMap() && !spare)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
  } else if (moduleName) {
    const std::string path = FindLoadedObject(moduleName);
    spare = path.empty() ? nullptr : ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    map = spare ? LinkMapOf(spare) : nullptr;
    if (!map) {
      if (spare) ::dlclose(spare);
      SetLastError(ERROR_MOD_NOT_FOUND);
      return FALSE;
    }
  }
  const bool pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) != 0;
  const bool counted = !pin && !(flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT);
  std::uintptr_t id = 0;
  {
    ModuleTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    if (map == ProgramMap()) {
      id = ProgramId(table);
    } else {
      id = FindRecord(table, [&](const ModuleRecord& record) { return !record.data && record.map == map; });
      if (id == 0) {
        // The spare reference becomes the caller's, or the record's own.
        ModuleRecord record;
        record.library = spare;
        record.map = map;
        record.path = map->l_name;
        record.loads = counted ? 1 : 0;
        record.permanent = pin;
        id = AddRecord(table, std::move(record));
        spare = nullptr;
      } else if (pin) {
        table.records[id].permanent = true;
      } else if (counted) {
        spare = CountReference(table.records[id], spare);
      }
    }
  }
  if (spare) ::dlclose(spare);
  *module = AsHandle(id);
  return TRUE;
}

namespace {

std::mutex g_programFileNameLock;
std::u16string g_programFileName;

std::u16string ProgramFileNameOverride() {
  std::lock_guard<std::mutex> guard(g_programFileNameLock);
  return g_programFileName;
}

}  // namespace

DWORD GetModuleFileNameW(HMODULE module, LPWSTR fileName, DWORD size) {
  std::u16string text = module == nullptr ? ProgramFileNameOverride() : std::u16string();
  if (text.empty()) {
    ModuleRecord record;
    if (!CopyRecord(module, record)) return 0;
    text = platform::WindowsPath(record.path);
  }
  if (!fileName || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if (text.size() >= size) {
    text.copy(fileName, size - 1);
    fileName[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  text.copy(fileName, text.size());
  fileName[text.size()] = 0;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(text.size());
}

namespace platform {

void SetProgramFileName(const std::u16string& windowsPath) {
  std::lock_guard<std::mutex> guard(g_programFileNameLock);
  g_programFileName = windowsPath;
}

std::string LastModuleLoadError() { return t_lastLoadError; }

const void* LoaderObjectHolding(const void* address) {
  Dl_info info{};
  struct link_map* owner = nullptr;
  if (::dladdr1(address, &info, reinterpret_cast<void**>(&owner), RTLD_DL_LINKMAP) == 0) return nullptr;
  return owner;
}

const void* ModuleLinkMap(HMODULE module) {
  ModuleRecord record;
  return CopyRecord(module, record) ? record.map : nullptr;
}

bool FindModuleResourceSource(HMODULE module, ModuleResourceSource& source) {
  ModuleRecord record;
  if (!CopyRecord(module, record)) return false;
  source = ModuleResourceSource();
  if (record.data) {
    source.loadedAsData = true;
    if (const ResourceDirectory* resources = record.data->Resources()) {
      source.dataResources = std::shared_ptr<const ResourceDirectory>(record.data, resources);
    }
  } else {
    source.linkMap = record.map;
  }
  return true;
}

}  // namespace platform
