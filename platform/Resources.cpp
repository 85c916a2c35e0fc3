/*
 * Finds a resource by type and name within one module and hands out its bytes in place.
 * Registration objects file their parsed directory under the link map of the module that holds it.
 * FindResourceW asks the module registry what kind of module it was given, then searches either
 * those registered directories or the one that came with a module loaded as data. The HRSRC it
 * returns is the address of a ResourceEntry, which LoadResource and SizeofResource cast straight
 * back, so they must be given a value from FindResourceW or null.
 */
#include "platform/AsciiText.h"
#include "platform/Resources.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ModuleRegistry.h"
#include "platform/ResourceDirectory.h"
#include "platform/ResourceTable.h"
#include "platform/TextConversion.h"

namespace {

using platform::ResourceDirectory;
using platform::ResourceEntry;

// The directories that loaded modules registered, by the loader's link map
// of the module holding each.
struct Registry {
  std::mutex lock;
  // The pointers are borrowed: each registration owns its directory and takes the pointer out
  // before freeing it. An emptied list is erased with its key, so a missing key means the module
  // has no registered resources.
  std::map<const void*, std::vector<const ResourceDirectory*>> byModule;
};

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: modules unregister during exit
  return *registry;
}

// A resource type or name as the caller gives it: a number, or a text.
struct Key {
  std::optional<WORD> number;
  std::u16string text;  // upper case
};

// "#123" and MAKEINTRESOURCEW(123) give the same numeric key. A '#' text that is not a decimal
// number up to 65535 stays a text, so "#12a" is looked up as "#12A".
Key MakeKey(LPCWSTR value) {
  Key key;
  if (IS_INTRESOURCE(value)) {
    key.number = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(value));
    return key;
  }
  std::u16string_view text(value);
  if (text.size() > 1 && text[0] == u'#') {
    unsigned long number = 0;
    bool digits = true;
    for (char16_t c : text.substr(1)) {
      // Testing the size before taking the next digit keeps number below 655360, so a long text
      // cannot overflow it. "#70000" leaves the loop as 70000 and is turned down by the check
      // below; one more digit would stop here.
      if (c < u'0' || c > u'9' || number > 0xFFFF) {
        digits = false;
        break;
      }
      number = number * 10 + static_cast<unsigned long>(c - u'0');
    }
    if (digits && number <= 0xFFFF) {
      key.number = static_cast<WORD>(number);
      return key;
    }
  }
  for (char16_t c : text) key.text.push_back(platform::ascii::ToUpper(c));
  return key;
}

// An entry with a text is known by that text alone and its number is ignored. The entry's text is
// compared as it stands, so it must already be upper case to match. An empty text from the caller
// matches nothing.
bool Matches(const Key& key, const std::u16string& text, WORD number) {
  if (key.number) return text.empty() && number == *key.number;
  return !text.empty() && key.text == text;
}

// The first entry of the type and name among the directories; typeFound
// tells whether any entry had the type.
template <typename Directories>
const ResourceEntry* FindEntry(const Directories& directories, const Key& typeKey, const Key& nameKey,
                               bool& typeFound) {
  for (const ResourceDirectory* directory : directories) {
    for (const ResourceEntry& entry : directory->Entries()) {
      if (!Matches(typeKey, entry.typeName, entry.typeId)) continue;
      // Set before the name is compared, so that a miss can be reported as a missing name rather
      // than a missing type.
      typeFound = true;
      if (Matches(nameKey, entry.name, entry.id)) return &entry;
    }
  }
  return nullptr;
}

}  // namespace

namespace platform {

ModuleResourceRegistration::ModuleResourceRegistration(const unsigned char* section, std::size_t size) {
  std::string why;
  std::optional<ResourceDirectory> directory = ResourceDirectory::Read(section, size, why);
  if (!directory) return;
  // The directory moves to the heap before it is registered, so the address put in the map stays
  // valid as long as this object lives.
  m_directory = std::make_unique<const ResourceDirectory>(std::move(*directory));
  const void* module = LoaderObjectHolding(section);
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  registry.byModule[module].push_back(m_directory.get());
}

ModuleResourceRegistration::~ModuleResourceRegistration() {
  if (!m_directory) return;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> guard(registry.lock);
  // The pointer itself is looked for under every module, so withdrawal does not need to ask the
  // loader for the module again. This body runs before m_directory is freed, so a lookup cannot
  // meet a freed directory in the map.
  for (auto it = registry.byModule.begin(); it != registry.byModule.end(); ++it) {
    auto& directories = it->second;
    auto found = std::find(directories.begin(), directories.end(), m_directory.get());
    if (found != directories.end()) {
      directories.erase(found);
      if (directories.empty()) registry.byModule.erase(it);
      return;
    }
  }
}

}  // namespace platform

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (!name || !type) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  platform::ModuleResourceSource source;
  if (!platform::FindModuleResourceSource(module, source)) return nullptr;
  const Key typeKey = MakeKey(type);
  const Key nameKey = MakeKey(name);
  bool typeFound = false;
  const ResourceEntry* entry = nullptr;
  if (source.loadedAsData) {
    if (!source.dataResources) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    const ResourceDirectory* directories[] = {source.dataResources.get()};
    entry = FindEntry(directories, typeKey, nameKey, typeFound);
  } else {
    // The lock is held until the search ends, because a module loaded or unloaded on another
    // thread changes these lists.
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> guard(registry.lock);
    auto it = registry.byModule.find(source.linkMap);
    if (it == registry.byModule.end()) {
      SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
      return nullptr;
    }
    entry = FindEntry(it->second, typeKey, nameKey, typeFound);
  }
  if (entry) return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(entry));
  SetLastError(typeFound ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
  return nullptr;
}

// Type and name come in the opposite order to FindResourceW, hence the swap.
HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD) { return FindResourceW(module, name, type); }

HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
  return const_cast<unsigned char*>(entry->data);
}

LPVOID LockResource(HGLOBAL resourceData) { return resourceData; }

DWORD SizeofResource(HMODULE, HRSRC resource) {
  if (!resource) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return reinterpret_cast<const ResourceEntry*>(resource)->size;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
